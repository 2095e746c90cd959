#pragma once

#include <QElapsedTimer>
#include <QString>

// One piece of work timed in the debug log: a line when it begins and one
// with its length when it ends, both with the milliseconds since launch, so
// the pieces of a run (start-up, pictures, listening, face search, export)
// can be laid side by side from the log alone. Any thread.
class PieceLog {
public:
    explicit PieceLog(QString piece);
    // Ends it unless ended.
    ~PieceLog();
    PieceLog(const PieceLog&) = delete;
    PieceLog& operator=(const PieceLog&) = delete;

    // Writes the closing line with an optional word on the outcome; once.
    void end(const QString& outcome = QString());

    // Milliseconds since the program was loaded.
    static qint64 sinceLaunch();

private:
    QString m_piece;
    QElapsedTimer m_clock;
    bool m_ended = false;
};
