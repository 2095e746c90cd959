# Qt's and GoogleTest's headers dominate compile time. Each list is compiled
# once per build and every target of its kind reuses that one result (see
# snapkeel_add_subsystem() and tests/CMakeLists.txt), so the two-core CI
# machine parses them three times in all, not once per target.
set(SNAPKEEL_CORE_PCH <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QList> <QObject> <QRegularExpression> <QString> <QStringList>
  <QUuid> <QVariant> <algorithm> <cmath> <functional> <memory> <optional> <vector>)
set(SNAPKEEL_APP_PCH ${SNAPKEEL_CORE_PCH} <QApplication> <QFuture> <QHBoxLayout> <QImage> <QLabel>
  <QMouseEvent> <QPainter> <QPainterPath> <QPointer> <QProcess> <QPromise> <QPushButton> <QTimer>
  <QToolButton> <QUrl> <QVBoxLayout> <QWidget>)
set(SNAPKEEL_TEST_PCH ${SNAPKEEL_APP_PCH} <QElapsedTimer> <QSignalSpy> <QTemporaryDir> <QTest>
  <gtest/gtest.h>)
