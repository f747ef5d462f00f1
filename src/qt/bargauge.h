#pragma once

#include <QColor>
#include <QWidget>

// The bar gauge of a drive row: a one-pixel black frame, the back colour, the fore colour
// over the used part, and the per cent in text that inverts whatever lies beneath it, in the
// gauge's own font (Tahoma, 11 design pixels), not the window's.
//
// A screen reader meets it as a progress bar from 0 to 100, named by its accessible name
// and described by its accessible description (its row gives both), told of each change.
class BarGauge : public QWidget {
    Q_OBJECT

public:
    explicit BarGauge(QWidget* parent = nullptr);

    int progress() const { return progress_; }
    // Clamped to 0..100; repaints only when the shown value changes.
    void setProgress(std::int64_t value);

    QColor foreColor() const { return foreColor_; }
    QColor backColor() const { return backColor_; }
    void setForeColor(const QColor& color);
    void setBackColor(const QColor& color);
    // Drawn faded, for a drive that does not answer.
    bool isDimmed() const { return dimmed_; }
    void setDimmed(bool dimmed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
    QColor foreColor_;
    QColor backColor_ = Qt::white;
    bool dimmed_ = false;
};
