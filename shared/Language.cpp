/*
 * Both overloads read the entry from the language's section through TIniFile::ReadString; the
 * shorter one passes FallbackText as the default.
 */
#include "shared/Language.h"

#include "shared/IniFiles.h"

const QString FallbackText = QStringLiteral("Problem");

QString LanguageText(const TIniFile &LanguageFile, const QString &LanguageName, const QString &Key)
{
    return LanguageText(LanguageFile, LanguageName, Key, FallbackText);
}

QString LanguageText(const TIniFile &LanguageFile, const QString &LanguageName, const QString &Key,
                     const QString &Fallback)
{
    return LanguageFile.ReadString(LanguageName, Key, Fallback);
}
