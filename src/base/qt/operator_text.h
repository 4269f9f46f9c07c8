// How the windows show a text that comes from the INI file, from an operator
// or from an evaluator (locations, sensor locations, relay texts, paths):
// always exactly as written. Qt would otherwise take an "&" in a caption as a
// shortcut marker, and draw a label text that looks like HTML as rich text.
#pragma once

#include <QLabel>
#include <QString>
#include <QStringDecoder>
#include <string>

namespace tqv {

// A caption that marks its shortcut with "&" (tab, frame, button, check box
// or option button) showing a free text: the "&" is doubled so it shows.
// Window titles and labels do not take shortcut markers and need no doubling.
inline QString tab_caption_text(const std::string& text)
{
    return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Settings texts are 8-bit: UTF-8 when they are valid UTF-8, otherwise read
// byte for byte, so an old file never shows replacement marks.
inline QString setting_text(const std::string& s)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
    if (utf8.hasError())
        return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    return text;
}

// Makes a label draw every text it is given as plain text.
inline QLabel* plain_text_label(QLabel* label)
{
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace tqv
