/*
 * TIniFile keeps only a file name and reads and writes through the platform profile functions.
 * Integers are stored as decimal text and read back through TryStrToInt, which takes decimal, or
 * hexadecimal with a "$" or "0x" prefix. A failed write throws EIniFileException.
 */
#include "shared/IniFiles.h"

#include "platform/settings/profile.h"

TIniFile::TIniFile(const QString &FileName)
    : FFileName(FileName)
{ }

QString TIniFile::ReadString(const QString &Section, const QString &Ident,
                             const QString &Default) const
{
    return platform::readProfileString(Section, Ident, Default, FFileName);
}

int TIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    int Value = 0;
    // The empty default makes a missing entry fail to parse, so a missing entry, like unparseable
    // text, yields Default.
    return TryStrToInt(ReadString(Section, Ident, QString()), Value) ? Value : Default;
}

void TIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    if (!platform::writeProfileString(Section, Ident, Value, FFileName))
        throw EIniFileException(
            QStringLiteral("Unable to write to %1").arg(FFileName).toStdString());
}

void TIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

namespace {

int HexDigit(QChar C)
{
    const char16_t U = C.unicode();
    if (U >= '0' && U <= '9')
        return U - '0';
    if (U >= 'a' && U <= 'f')
        return U - 'a' + 10;
    if (U >= 'A' && U <= 'F')
        return U - 'A' + 10;
    return -1;
}

bool IsDecimalDigit(QChar C)
{
    return C.unicode() >= '0' && C.unicode() <= '9';
}

} // namespace

bool TryStrToInt(const QString &Text, int &Value)
{
    QString S = Text;
    // This check comes before the blanks are skipped, so " 0x10" is no hex number and fails. "0x"
    // alone stays as it is and fails too.
    if (S.size() > 2 && (S.startsWith(QLatin1String("0x")) || S.startsWith(QLatin1String("0X"))))
        S.replace(0, 2, QLatin1Char('$'));
    qsizetype I = 0;
    while (I < S.size() && (S[I] == QLatin1Char(' ') || S[I] == QLatin1Char('\t')))
        ++I;
    // A sign cannot come before "$": "-$10" is read as decimal and fails.
    if (I < S.size() && S[I] == QLatin1Char('$')) {
        // Up to eight significant digits; leading zeros do not count. The 32 bits are taken as a
        // two's-complement number, so $FFFFFFFF is -1.
        ++I;
        if (I == S.size())
            return false;
        quint32 Bits = 0;
        int Significant = 0;
        for (; I < S.size(); ++I) {
            const int Digit = HexDigit(S[I]);
            if (Digit < 0)
                return false;
            // "$000000FF" counts two significant digits and passes; "$1FFFFFFFF" reaches nine and
            // fails.
            if (Bits != 0 || Digit != 0)
                ++Significant;
            if (Significant > 8)
                return false;
            Bits = (Bits << 4) | static_cast<quint32>(Digit);
        }
        // "$80000000" gives the lowest int.
        Value = static_cast<int>(Bits);
        return true;
    }
    bool Negative = false;
    if (I < S.size() && (S[I] == QLatin1Char('+') || S[I] == QLatin1Char('-'))) {
        Negative = S[I] == QLatin1Char('-');
        ++I;
    }
    // An empty string, blanks only or a lone sign is refused.
    if (I == S.size())
        return false;
    // Accumulated as a negative number, whose range reaches one further than the positive one.
    qint64 Magnitude = 0;
    for (; I < S.size(); ++I) {
        if (!IsDecimalDigit(S[I]))
            return false;
        Magnitude = Magnitude * 10 + (S[I].unicode() - '0');
        // The bound admits "-2147483648"; "2147483648" passes here and is refused below.
        if (Magnitude > 2147483648LL)
            return false;
    }
    if (!Negative && Magnitude > 2147483647LL)
        return false;
    Value = static_cast<int>(Negative ? -Magnitude : Magnitude);
    return true;
}
