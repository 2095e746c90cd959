#pragma once

#include <QString>

#include <optional>

// Some tour steps log a failure and go on (a download that did not finish,
// an export that failed inside a step, captions that never came). The tour
// must not end "ok" after one: this watch reads the demo lines the program
// logged since it started and finds the first that reports a failure.
class StepFailureWatch {
public:
    // Remembers where the debug log ends now.
    StepFailureWatch();

    // The first demo line logged since then that reports a failure, without
    // its "[demo] " prefix; none when there is none.
    std::optional<QString> firstFailure() const;

    // Whether one logged demo message reports a failure.
    static bool reportsFailure(const QString& message);

private:
    qint64 m_start = 0;
};
