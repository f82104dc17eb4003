/*
 * Holds an INI document as an ordered list of sections, each an ordered list of key/value pairs,
 * with section and key names matched without regard to case. load reads the file with a size
 * limit, decodes it and hands the text to parse. save writes the output of toBytes in one atomic
 * step. value, intValue and hasSection look sections up through find, while setValue edits a pair
 * in place or appends it, so the order of first appearance is kept.
 */
#include "core/ini_file.h"

#include "core/regular_file.h"
#include "core/text_file.h"

#include <QFile>

namespace korvex {

// The first section with a matching name wins, so a second header of the same name in a file is
// never found by a lookup.
const IniFile::Section* IniFile::find(const QString& name) const {
    for (const Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

void IniFile::parse(const QString& text) {
    sections_.clear();
    Section* current = nullptr;
    for (const QString& raw : splitLines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // A header always starts a new section, even when one of that name already exists.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections_.append(Section{line.mid(1, line.size() - 2), {}});
            // Taken after the append because the append may move the list's elements, which would
            // leave an older pointer dangling.
            current = &sections_.last();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq is -1 when there is no '=' and 0 when the key is empty; both are dropped, as is any
        // key line before the first header. Only the first '=' splits, so "k = a=b" gives key "k"
        // and value "a=b".
        if (eq <= 0 || !current)
            continue;
        current->keys.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
}

bool IniFile::load(const QString& path) {
    // Cleared before reading, so a failed read leaves an empty document.
    sections_.clear();
    QByteArray bytes;
    if (!readRegularFile(path, kMaxTextFileBytes, bytes))
        return false;
    parse(decodeText(bytes).text);
    return true;
}

QByteArray IniFile::toBytes() const {
    QString out;
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        // A blank line separates sections, with none before the first.
        if (i)
            out += QLatin1String("\r\n");
        out += u'[' + sections_[i].name + QLatin1String("]\r\n");
        for (const auto& kv : sections_[i].keys)
            out += kv.first + u'=' + kv.second + QLatin1String("\r\n");
    }
    return out.toUtf8();
}

bool IniFile::save(const QString& path) const {
    return writeFileAtomic(path, toBytes());
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = find(section))
        for (const auto& kv : s->keys)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                return kv.second;
    return def;
}

int IniFile::intValue(const QString& section, const QString& key, int def) const {
    bool ok = false;
    // A missing key gives an empty string, which fails toInt, so def is returned; "12x" also gives
    // def.
    const int v = value(section, key).toInt(&ok);
    return ok ? v : def;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    // A missing section is created at the end, then the key is replaced or appended.
    Section* s = const_cast<Section*>(find(section));
    if (!s) {
        sections_.append(Section{section, {}});
        s = &sections_.last();
    }
    for (auto& kv : s->keys)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
            kv.second = value;
            return;
        }
    s->keys.append({key, value});
}

bool IniFile::hasSection(const QString& section) const {
    return find(section) != nullptr;
}

} // namespace korvex
