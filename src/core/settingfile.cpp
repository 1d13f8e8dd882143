#include "settingfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QStringList readLines(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSectionHeader(const QString &line, QString *name)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return false;
    *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return true;
}

bool isKeyLine(const QString &line, const QString &key, QString *value)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    *value = line.mid(equals + 1).trimmed();
    return true;
}

// Index of the line holding the key within the section, or -1; *sectionEnd is where a new key of
// the section goes (-1 when the section does not exist).
qsizetype findKey(const QStringList &lines, const QString &section, const QString &key, qsizetype *sectionEnd,
                  QString *value)
{
    bool inSection = false;
    *sectionEnd = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSectionHeader(lines.at(i), &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                *sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (isKeyLine(lines.at(i), key, value))
            return i;
        if (!lines.at(i).trimmed().isEmpty())
            *sectionEnd = i + 1;
    }
    return -1;
}

} // namespace

QString ReadSetting(const QString &filePath, const QString &section, const QString &key,
                    const QString &defaultValue)
{
    qsizetype sectionEnd;
    QString value;
    return findKey(readLines(filePath), section, key, &sectionEnd, &value) >= 0 ? value : defaultValue;
}

bool WriteSetting(const QString &filePath, const QString &section, const QString &key, const QString &value)
{
    QStringList lines = readLines(filePath);
    qsizetype sectionEnd;
    QString oldValue;
    const QString line = key + u'=' + value;
    const qsizetype at = findKey(lines, section, key, &sectionEnd, &oldValue);
    if (at >= 0) {
        // The key keeps the spelling it already has in the file.
        lines[at] = lines.at(at).left(lines.at(at).indexOf(u'=')).trimmed() + u'=' + value;
    } else if (sectionEnd >= 0) {
        lines.insert(sectionEnd, line);
    } else {
        lines << u'[' + section + u']' << line;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // User names and the server's address are nobody else's business: the file is the owner's alone,
    // also when an older one was readable by all.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(lines.join(u'\n').toUtf8() + '\n');
    return file.commit();
}
