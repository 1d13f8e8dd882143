/*
 * Converts between colour texts and QColor. ColourFromText reads "$" hex or plain decimal numbers
 * laid out as 00BBGGRR, and passes any other text to NamedColour. ColourText writes the same
 * layout back as "$" and eight upper-case hex digits.
 */
#include "colourtext.h"

using namespace Qt::StringLiterals;

namespace {

const struct
{
    const char16_t *name;
    QRgb rgb;
} kNamedColours[] = {
    {u"Black", 0x000000},  {u"Maroon", 0x800000},  {u"Green", 0x008000}, {u"Olive", 0x808000},
    {u"Navy", 0x000080},   {u"Purple", 0x800080},  {u"Teal", 0x008080},  {u"Gray", 0x808080},
    {u"Silver", 0xC0C0C0}, {u"Red", 0xFF0000},     {u"Lime", 0x00FF00},  {u"Yellow", 0xFFFF00},
    {u"Blue", 0x0000FF},   {u"Fuchsia", 0xFF00FF}, {u"Aqua", 0x00FFFF},  {u"White", 0xFFFFFF},
    {u"LtGray", 0xC0C0C0}, {u"DkGray", 0x808080},  {u"MedGray", 0xA0A0A4}, {u"MoneyGreen", 0xC0DCC0},
    {u"SkyBlue", 0xA6CAF0}, {u"Cream", 0xFFFBF0},
};

} // namespace

QColor NamedColour(const QString &name)
{
    QString bare = name.trimmed();
    // "clRed" becomes "Red"; a bare "cl" leaves an empty name, which matches nothing.
    if (bare.startsWith(u"cl"_s, Qt::CaseInsensitive))
        bare = bare.mid(2);
    for (const auto &named : kNamedColours)
        if (bare.compare(QString::fromUtf16(named.name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(named.rgb);
    return QColor();
}

QColor ColourFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const quint32 value = trimmed.startsWith(u'$') ? trimmed.mid(1).toUInt(&ok, 16) : trimmed.toUInt(&ok);
    // Text beginning with "$" never falls back to a name, so bad hex there gives an invalid
    // colour.
    if (!ok && !trimmed.startsWith(u'$'))
        return NamedColour(trimmed);
    // The high byte marks system and "none" colours; only plain $00BBGGRR values are colours.
    if (!ok || (value >> 24) != 0)
        return QColor();
    // For example, $000000FF puts 255 in the low byte, which is red.
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

QString ColourText(const QColor &colour)
{
    // ColourFromText reads this back as no colour because of its high byte.
    if (!colour.isValid())
        return u"$FFFFFFFF"_s;
    // Alpha is dropped. For example, red 255, green 128, blue 0 packs to 0x0080FF and is written
    // as "$000080FF".
    const quint32 value = quint32(colour.blue()) << 16 | quint32(colour.green()) << 8 | quint32(colour.red());
    return u"$"_s + QString::number(value, 16).toUpper().rightJustified(8, u'0');
}
