#pragma once

#include "platform/access/AccessTable.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform {

class AccessDatabase;
class AccessQuery;

// A named parameter of a query (":Valkey" in the SQL text is the parameter "Valkey"). A value given
// as text is converted to the type of whatever it is compared with when the query runs.
class AccessParameter {
public:
    QString name() const { return name_; }
    void setText(const QString& text) {
        value_ = AccessValue::text(text);
        assigned_ = true;
    }
    void setFloat(double value) {
        value_ = AccessValue::number(value);
        assigned_ = true;
    }
    void setDateTime(double days) {
        value_ = AccessValue::dateTime(days);
        assigned_ = true;
    }
    void setNull() {
        value_ = AccessValue::null();
        assigned_ = true;
    }
    void setValue(const AccessValue& value) {
        value_ = value;
        assigned_ = true;
    }
    void clear() {
        value_ = AccessValue::null();
        assigned_ = false;
    }
    bool isAssigned() const { return assigned_; }
    const AccessValue& value() const { return value_; }

private:
    friend class AccessQuery;
    QString name_;
    AccessValue value_;
    bool assigned_ = false;
};

// A field of the open query at the query's current record.
class AccessField {
public:
    QString name() const;
    AccessDataType dataType() const;
    bool isDateTime() const;
    int index() const { return index_; }

    const AccessValue& value() const;
    bool isNull() const { return value().isNull(); }
    // The value as text, as the user sees it (AccessValue::toDisplayString).
    QString asString() const { return value().toDisplayString(); }
    // The value as a real number: numbers and dates as they are, booleans -1/0, text parsed as a
    // number. Throws AccessError for NULL and for text that is not a number.
    double asFloat() const;

private:
    friend class AccessQuery;
    AccessField(const AccessQuery* query, int index) : query_(query), index_(index) {}
    const AccessQuery* query_;
    int index_;
};

// A query on an Access data base with a static, in-memory result: SQL text with :named parameters,
// opened into a snapshot that is walked with first/next/eof and read field by field. The SQL is the
// Jet subset described in JetSql.h; anything else fails at open() with an AccessError.
class AccessQuery {
public:
    AccessQuery();
    ~AccessQuery();
    AccessQuery(const AccessQuery&) = delete;
    AccessQuery& operator=(const AccessQuery&) = delete;

    // The data base: a file name, or a connection string whose "Data Source=" names it. Changing it
    // closes the query.
    void setDatabaseFile(const QString& path);
    void setConnectionString(const QString& connection);
    QString databaseFile() const { return file_; }
    // Shares an open data base (its tables are scanned once for all queries that share it).
    void setDatabase(std::shared_ptr<AccessDatabase> database);

    // Sets the SQL text; closes the query and makes its parameter list anew from the text (values
    // of parameters that keep their name are kept).
    void setSql(const QString& sql);
    QString sql() const { return sql_; }
    QStringList parameterNames() const;
    // Throws AccessError when the SQL has no parameter of that name (compared without regard to case).
    AccessParameter& paramByName(const QString& name);

    // Runs the query. Throws AccessError (missing file, unsupported SQL, unknown table or field,
    // parameter without value, type mismatch); the query is then closed.
    void open();
    // Reads only the result's fields, without scanning rows (parameters need no values).
    QList<AccessColumn> describe();
    void close();
    bool isActive() const { return active_; }

    int recordCount() const;
    void first();
    void next();
    bool eof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return row_; } // 0-based position of the current record
    void setRecNo(int row);

    int fieldCount() const;
    QList<AccessColumn> fieldDefs() const;
    AccessField field(int index) const;
    // Throws AccessError "Field 'X' not found." when the result has no such field.
    AccessField fieldByName(const QString& name) const;
    int fieldIndex(const QString& name) const; // -1 when absent
    const AccessValue& value(int row, int column) const;

private:
    friend class AccessField;
    std::shared_ptr<AccessDatabase> database();

    struct Result;
    QString file_;
    QString sql_;
    std::vector<AccessParameter> params_;
    std::shared_ptr<AccessDatabase> database_;
    std::unique_ptr<Result> result_;
    bool active_ = false;
    int row_ = 0;
};

} // namespace platform
