#pragma once

// Waiting on an engine's jobs and watching its state, for the engine tests.

#include "downloads/DownloadEngine.h"
#include "core/downloads/DownloadError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

// How a job ended: its value, a DownloadError, or cancelled.
template <typename T> struct Outcome {
    std::optional<T> value;
    std::optional<DownloadError> error;
    bool cancelled = false;

    QString errorText() const { return error ? error->errorDescription() : QString(); }
};

template <typename T> Outcome<T> await(QFuture<T> future, int timeoutMs = 120000)
{
    Outcome<T> outcome;
    EXPECT_TRUE(TestSupport::waitFor(future, timeoutMs)) << "the job did not finish";
    if (!future.isFinished())
        return outcome;
    try {
        outcome.value = future.result();
    } catch (const DownloadError& error) {
        outcome.error = error;
    } catch (const CancelledError&) {
        outcome.cancelled = true;
    }
    return outcome;
}

// Every state the engine publishes, in order.
struct StateLog {
    explicit StateLog(DownloadEngine& engine)
    {
        QObject::connect(&engine, &DownloadEngine::stateChanged, [this](const DownloadState& state) { states << state; });
        QObject::connect(&engine, &DownloadEngine::attemptStarted, [this](int) { ++attempts; });
    }
    // The progress values published while downloading, in order.
    QList<double> progress() const
    {
        QList<double> values;
        for (const DownloadState& state : states) {
            if (state.kind == DownloadState::Case::downloading)
                values << state.progress;
        }
        return values;
    }
    QList<DownloadState> states;
    int attempts = 0;
};
