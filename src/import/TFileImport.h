#pragma once

#include "import/TClassList.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TFileImport;

// The class reference of an import filter, with its virtual constructor: Create() makes a filter of
// the class with empty settings.
class TFileImportClass : public TMetaClass {
public:
    using Factory = std::function<std::unique_ptr<TFileImport>()>;
    TFileImportClass(const QString& className, Factory factory)
        : TMetaClass(className), factory_(std::move(factory)) {}
    std::unique_ptr<TFileImport> Create() const { return factory_(); }

private:
    Factory factory_;
};

// An import filter: settings given by the user, a definition dialog, the choice of what to import,
// and a filter file (.CFI) that begins with the common header
//
//   LP "IMPORTFILEHEADER" | LP class name | int32 header version 1 | LP filter title
//
// (LP: 32-bit little-endian byte count, then that many bytes of UTF-8), followed directly by the
// class's own settings. The header names the class, so that a file can be opened without knowing
// its kind: ReadClass() finds the class in ImportFilterClasses() and its Create() makes the filter.
class TFileImport {
public:
    virtual ~TFileImport() = default;

    // The class of this object, whose name the header stores.
    virtual const TFileImportClass& ClassType() const = 0;
    QString ClassName() const { return ClassType().ClassName(); }

    QString FilterTitle() const { return FFilterTitle; }
    void SetFilterTitle(const QString& title) { FFilterTitle = title; }

    // Shows the definition dialog on the current settings; true when the user confirmed and the
    // settings were taken over.
    virtual bool Configuration() = 0;
    // Lets the user choose what to import, writes one test file per chosen test and appends each
    // file's full path to Filelist, in writing order (Filelist is not cleared).
    virtual void Selection(QStringList& Filelist) = 0;
    // Creates or overwrites afile with the settings (SaveToStream); a failure raises and leaves any
    // old file whole.
    virtual void SaveToFile(const QString& afile) = 0;
    virtual void LoadFromFile(const QString& afile) = 0;
    // Writes the common header; a failing write raises platform::StreamWriteError.
    virtual void SaveToStream(QIODevice& astream) const;
    // Reads the common header into FilterTitle. A tag other than "IMPORTFILEHEADER" stops after the
    // tag and leaves the title as it was; errors while reading are not raised here (the derived
    // class's own reading then meets the damage).
    virtual void LoadFromStream(QIODevice& astream);
    // The fixed name of the filter type, shown when the user picks a type.
    virtual QString FilterName() const = 0;

    // The registered class named in afile's header; nullptr when no registered class has that name.
    // Raises EImportError "File non riconosciuto" for a wrong tag and EFOpenError when the file cannot
    // be opened.
    static const TFileImportClass* ReadClass(const QString& afile);

protected:
    // Helpers for SaveToFile / LoadFromFile of derived classes: the whole file is written through
    // QSaveFile (raising EFCreateError, the old file kept), or opened for reading (EFOpenError).
    void SaveToFileWithStream(const QString& afile) const;
    void LoadFromFileWithStream(const QString& afile);

    QString FFilterTitle;
};

// The registry of filter classes, in registration order. RegisterImportFilter appends a class
// (registering it twice gives two entries); ImportFilterClasses is empty until the first one.
TClassList& ImportFilterClasses();
void RegisterImportFilter(const TFileImportClass& AClass);
// The class at a registry position, as the filter-type choice returns it.
const TFileImportClass* ImportFilterClassAt(int index);

// The tag that begins every filter file.
inline constexpr const char* kImportFileHeader = "IMPORTFILEHEADER";
