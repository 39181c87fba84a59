#pragma once

#include <QString>
#include <QVariant>

// Memo fields hold rich text: the stored form is RTF, as the course tables of older
// systems hold it. The rich-text editors show and edit plain text; this is the reader
// and writer between the two.

// True when the text is an RTF document ("{\rtf" after leading blanks).
bool IsRtf(const QString& text);

// The plain text of an RTF document: paragraphs and line breaks as "\n", tabs as "\t";
// \'hh escapes decoded in the code page in effect (\ansicpg, or the current font's
// \fcharset), \uN escapes with their \ucN fallbacks skipped; font, colour and style
// tables, pictures and \* destinations left out. The paragraph mark that ends the
// document gives no trailing line break.
QString RtfToText(const QString& rtf);

// An RTF document holding `text`: code page 1251, characters of that code page as \'hh,
// every other character beyond ASCII as \uN with "?" as its fallback. RtfToText gives
// the text back unchanged.
QString TextToRtf(const QString& text);

// The text of a memo value: RTF read as above, any other text as it is, null as "".
QString MemoText(const QVariant& value);
// The stored value of an edited text: null for an empty text, else its RTF.
QVariant MemoValue(const QString& text);
