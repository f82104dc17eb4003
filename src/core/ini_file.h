// A small INI document (sections of key=value lines) read and written whole, keeping the
// order of sections and keys. Used for "ini.ini" and the column-layout ".cfg" files, whose
// section names ("ListView.Column.Index=0") hold characters other INI writers escape.
#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace korvex {

class IniFile {
public:
    bool load(const QString& path); // false when unreadable; the document is then empty
    bool save(const QString& path) const; // atomic; UTF-8 without mark, CR LF

    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    int intValue(const QString& section, const QString& key, int def) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    bool hasSection(const QString& section) const;
    void clear() { sections_.clear(); }

    QByteArray toBytes() const;
    void parse(const QString& text);

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> keys;
    };
    QList<Section> sections_;
    const Section* find(const QString& name) const;
};

} // namespace korvex
