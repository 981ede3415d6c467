#pragma once

#include <QPushButton>

namespace tq {

// A command button whose caption wraps onto more lines when the button is too narrow
// for it, as the window's narrow menu column needs.
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    explicit CaptionButton(QWidget *parent = nullptr);

    // The narrowest the button can be without cutting a word of its caption, and one line
    // high.
    QSize minimumSizeHint() const override;
    // The height its caption needs, wrapped at `width`: at least one line's.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the caption is drawn in a button of `size`.
    QRect captionArea(const QSize &size) const;
    // What the frame of a button of `size` takes from it around the caption.
    QSize frameMargins(const QSize &size) const;
    // The rectangle the caption takes when it is wrapped at `width` pixels.
    QRect wrappedCaption(int width) const;
};

} // namespace tq
