# Qt's headers dominate compile time; the common ones are precompiled once per
# target kind so the two-core CI machine builds in minutes.
set(SNAPKEEL_CORE_PCH <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QList> <QObject> <QRegularExpression> <QString> <QStringList>
  <QUuid> <QVariant> <algorithm> <cmath> <functional> <memory> <optional> <vector>)
set(SNAPKEEL_APP_PCH ${SNAPKEEL_CORE_PCH} <QFuture> <QImage> <QPainter> <QProcess> <QTimer>
  <QWidget>)
