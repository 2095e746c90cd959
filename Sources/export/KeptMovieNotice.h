#pragma once

#include "core/export/KeptMovie.h"

#include <QMessageBox>

#include <functional>

// The message that tells of a finished movie kept out of the folder it was
// saved to. It stays until the user answers it (Show in Folder or OK, or its
// close button), blocks no other window, and never refuses a close, so a quit
// always ends it. A long name is shortened; the folder is always shown whole.
class KeptMovieNotice : public QMessageBox {
    Q_OBJECT
public:
    // reveal shows a file in the file manager.
    KeptMovieNotice(const KeptMovie& kept, std::function<void(const QString& file)> reveal,
                    QWidget* parent = nullptr);

    const KeptMovie& kept() const { return m_kept; }
    // The sentence as the box draws it, without its line-break marks.
    QString shownText() const;

    // The widest the movie's name is drawn before it is shortened.
    static constexpr int widestNamePx = 300;
    static inline const QString revealText = QStringLiteral("Show in Folder");

signals:
    // The user answered it, as opposed to a quit closing it.
    void answered();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    KeptMovie m_kept;
};
