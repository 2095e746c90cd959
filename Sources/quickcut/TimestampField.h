#pragma once

#include <QLineEdit>
#include <QPointer>

#include <functional>

class SecondsBinding;

// A field that shows one time of the caller's model as m:ss.t and lets the
// user type another (90.5, 1:30.5 or 0:01:30.5). Return, or leaving the field
// after typing, stores the typed time brought inside the bounds into the
// binding and reports it through committed(); a text that is no time puts
// the current time back. While the field has the focus, outside changes of
// the time leave what the user is typing alone.
class TimestampField : public QLineEdit {
    Q_OBJECT
public:
    // Read at every commit, so bounds that follow the model stay current.
    using Bound = std::function<double()>;

    explicit TimestampField(SecondsBinding* seconds, QWidget* parent = nullptr);

    void setMinimum(Bound minSeconds);
    void setMaximum(Bound maxSeconds);
    void setBounds(double minSeconds, double maxSeconds);

    // Reads the text into the binding and shows the bound time again.
    void commit();

signals:
    // The value stored by a commit, read back from the binding.
    void committed(double seconds);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showBoundTime();

    QPointer<SecondsBinding> m_seconds;
    Bound m_min = [] { return 0.0; };
    Bound m_max = [] { return 0.0; };
    // The user has typed since the last commit.
    bool m_typed = false;
    bool m_shown = false;
};
