// Collects the changes made between begin and end of an update into one
// repaint request, so a chart tick that adds hundreds of samples repaints its
// widget once. Changes made outside a bracket request a repaint at once
// (Qt merges pending requests until the next paint).
//
// Callers open a widget's bracket only through `UpdateScope`: a bracket left
// open (by a throw the chart tick ignores, say) would hold back every later
// repaint of that widget for good.
#pragma once

class QWidget;

namespace tqv {

class UpdateBracket {
public:
    explicit UpdateBracket(QWidget* widget) : widget_(widget) {}

    // Brackets may nest; the outermost end repaints when anything changed.
    void begin();
    void end();
    bool open() const { return depth_ > 0; }

    // Called by the widget whenever its picture changes.
    void changed();

    // How many times the widget asked Qt for a repaint; lets tests see that a
    // bracket costs one request however many changes it holds.
    int requests() const { return requests_; }

private:
    QWidget* widget_;
    int depth_ = 0;
    bool dirty_ = false;
    int requests_ = 0;
};

// Holds the update bracket of a widget (`StripChart`, `XYPlot`,
// `LinearGauge`) open for the life of the scope and ends it on the way out,
// whether the scope is left normally or by an exception.
template <class Widget>
class UpdateScope {
public:
    [[nodiscard]] explicit UpdateScope(Widget& widget) : widget_(widget) { widget_.begin_update(); }
    ~UpdateScope() { widget_.end_update(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    Widget& widget_;
};

}  // namespace tqv
