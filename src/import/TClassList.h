#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A class reference: what the program knows of a class at run time, its name. Classes that can be
// made from their reference (import filters) derive their own reference type with a constructor.
class TMetaClass {
public:
    explicit TMetaClass(const QString& className) : className_(className) {}
    virtual ~TMetaClass() = default;
    TMetaClass(const TMetaClass&) = delete;
    TMetaClass& operator=(const TMetaClass&) = delete;

    const QString& ClassName() const { return className_; }

private:
    QString className_;
};

using TClass = const TMetaClass*;

// A list of class references in the order they were added. The same class may stand more than once.
class TClassList {
public:
    int Add(TClass AClass);
    // Removes the first entry of AClass and returns it; nullptr when absent.
    TClass Extract(TClass Item);
    // Removes the first entry of AClass and returns its former position; -1 when absent.
    int Remove(TClass AClass);
    int IndexOf(TClass AClass) const;
    TClass First() const;
    TClass Last() const;
    void Insert(int Index, TClass AClass);
    TClass GetItems(int Index) const;
    void SetItems(int Index, TClass AClass);
    TClass operator[](int Index) const { return GetItems(Index); }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }

    // The first class whose name equals AClassName exactly (case-sensitive); nullptr when none.
    TClass Find(const QString& AClassName) const;
    // Appends every entry's class name, in list order, to Strings (which is not cleared).
    void GetClassNames(QStringList& Strings) const;

private:
    QList<TClass> items_;
};
