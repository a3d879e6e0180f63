#pragma once

#include <QString>

#include <stdexcept>

// A general failure of the import subsystem whose message is shown as it stands ("File non
// riconosciuto" for a filter file with a wrong tag).
class EImportError : public std::runtime_error {
public:
    explicit EImportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// A file that cannot be opened: "Cannot open file "<name>". <reason>".
class EFOpenError : public EImportError {
public:
    EFOpenError(const QString& fileName, const QString& reason)
        : EImportError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason)) {}
};

// A file that cannot be written whole: "Cannot create file "<name>". <reason>".
class EFCreateError : public EImportError {
public:
    EFCreateError(const QString& fileName, const QString& reason)
        : EImportError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason)) {}
};
