#pragma once

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QString>

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A panel: a container with an optional centred caption that shows wherever its
// children do not cover it.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelOuter() const { return bevel_; }
    void SetSingleBorder(bool on);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void applyFrame();
    QString caption_;
    TBevelCut bevel_ = TBevelCut::bvRaised;
    bool singleBorder_ = false;
};

// Font helpers for the designed fonts ("MS Sans Serif" falls back to the system sans).
QFont DesignFont(int pixelHeight, bool bold = false);
// A label at a designed place; autosized to its text unless a size is given.
QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int width = -1, int height = -1);
void SetFontColor(QWidget* w, const QColor& color);
QColor FontColor(const QWidget* w);
