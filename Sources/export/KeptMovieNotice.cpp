#include "export/KeptMovieNotice.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPushButton>

namespace {

// Invisible marks after each slash let a long folder wrap between its parts
// instead of running off the box.
const QChar lineBreakMark(0x200B);

QString breakable(const QString& folder)
{
    QString marked = folder;
    return marked.replace(QLatin1Char('/'), QStringLiteral("/") + lineBreakMark);
}

} // namespace

KeptMovieNotice::KeptMovieNotice(const KeptMovie& kept, std::function<void(const QString& file)> reveal,
                                 QWidget* parent)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Snapkeel"), QString(), QMessageBox::NoButton, parent),
      m_kept(kept)
{
    setWindowModality(Qt::NonModal);
    setTextFormat(Qt::PlainText);
    const QString name = QFontMetrics(font()).elidedText(kept.fileName(), Qt::ElideMiddle, widestNamePx);
    // The folder is put in after the name, which holds no slash.
    QString text = kept.sentence(name);
    const qsizetype at = text.indexOf(kept.folder(), text.indexOf(QChar(0x201D)));
    text.replace(at, kept.folder().size(), breakable(kept.folder()));
    setText(text);

    QPushButton* show = addButton(revealText, QMessageBox::ActionRole);
    QPushButton* ok = addButton(QMessageBox::Ok);
    setDefaultButton(ok);
    // Escape and a close end it as OK does; without an escape button the box
    // would refuse every close, a quit's too.
    setEscapeButton(ok);
    connect(this, &QMessageBox::buttonClicked, this, [this, show, reveal](QAbstractButton* button) {
        if (button == show && reveal)
            reveal(m_kept.file);
        emit answered();
    });
}

QString KeptMovieNotice::shownText() const
{
    return text().remove(lineBreakMark);
}

void KeptMovieNotice::closeEvent(QCloseEvent* event)
{
    QMessageBox::closeEvent(event);
    // The window's own close button is the user's answer; a quit's close is not.
    if (event->isAccepted() && event->spontaneous())
        emit answered();
}
