#pragma once

#include "core/reframe/LayoutPlan.h"
#include "core/reframe/PlatformFit.h"

#include <QStringList>
#include <QWidget>

#include <optional>

// The output size and the short-form verdict, in the bottom-left corner of
// the space its parent gives it (the result picture's overlay). It takes no
// clicks: they reach its parent.
class ResultBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 6;

    explicit ResultBadge(QWidget* parent);

    void setPlan(const LayoutPlan& plan);
    // No verdict: no verdict line.
    void setFit(const std::optional<PlatformFit::Verdict>& fit);

    // The lines shown, top to bottom.
    QStringList lines() const;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString resultLine() const;
    QFont lineFont() const;
    void place();

    int m_outputWidth = 0;
    int m_outputHeight = 0;
    std::optional<PlatformFit::Verdict> m_fit;
};
