/*
 * Masks typed text by giving the edit its own proxy style, which overrides just the password
 * character, and switching the echo mode so that Qt asks for it.
 */
#include "frame/MaskEdit.h"

#include <QProxyStyle>
#include <limits>

namespace {
class PasswordCharStyle final : public QProxyStyle {
public:
    explicit PasswordCharStyle(QChar c) : ch_(c) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return ch_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar ch_;
};
} // namespace

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    // No length limit unless one is set (a line edit stops at 32767 characters).
    setMaxLength(std::numeric_limits<int>::max());
}

void TMaskEdit::SetPasswordChar(QChar c)
{
    // A null character means plain text again; the echo mode alone decides this, so the style can
    // stay.
    if (c.isNull()) {
        setEchoMode(QLineEdit::Normal);
        return;
    }
    auto* style = new PasswordCharStyle(c);
    // setStyle() takes no ownership, so the edit must own the style.
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
}
