#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform {

// A failed write of an INI file ("Unable to write to <path>").
class IniError : public std::runtime_error {
public:
    explicit IniError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// An INI file with the Windows rules: "[section]" lines and "key=value" lines; section and key names
// are matched without regard to case; a value is the text after the first '=' with the blanks around
// it removed, otherwise as written (no quoting or escaping). Lines starting with ';' or '#' are
// comments. Every call reads the file afresh and every write rewrites it at once through QSaveFile,
// keeping comments, other lines and the order of what is already there. A file with a byte-order
// mark keeps its encoding; other files are read as UTF-8 when valid, else as Windows-1252, and written
// as UTF-8.
class IniFile {
public:
    explicit IniFile(const QString& path);

    const QString& fileName() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Decimal, or hexadecimal after "0x" or '$'; the default for a missing key or other text.
    int readInteger(const QString& section, const QString& key, int def = 0) const;
    // readInteger(...) != 0.
    bool readBool(const QString& section, const QString& key, bool def = false) const;

    // Raise IniError when the file cannot be written (missing folder, no permission, full disk).
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;

private:
    QString path_;
};

} // namespace platform
