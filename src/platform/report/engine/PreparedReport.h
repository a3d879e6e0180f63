#pragma once

#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

namespace platform {

class ReportView;

// One object placed on a prepared page. Objects that look alike share a style: a copy of their
// template object (the prototype) that the renderer positions and fills with the prepared text
// before it draws it. Objects whose own state matters (a chart filled by GetData, an object that a
// script changed while it was printed) carry a copy of their own (the instance) instead.
struct PreparedObject {
    qint32 prototype = -1; // index into PreparedReport::prototypes(), or -1
    qint32 instance = -1;  // index into PreparedReport::instances(), or -1
    // Position on the paper (margins included) and size, in report pixels (96 per inch).
    float left = 0, top = 0, width = 0, height = 0;
    // The text of a text or rich-text object with its expressions replaced by their values.
    QString text;
    // A text made of one expression whose value is a number or a date keeps that value, so that
    // exports can write it as a number or a date.
    enum ValueKind : quint8 { NoValue, NumberValue, DateValue };
    quint8 valueKind = NoValue;
    double value = 0;
};

// A prepared page: its paper and its objects in drawing order.
struct PreparedPage {
    double paperWidth = 210; // millimetres
    double paperHeight = 297;
    bool landscape = false;
    std::vector<PreparedObject> objects;

    // Paper size in report pixels.
    double widthPixels() const;
    double heightPixels() const;
};

// The result of a preparation: pages of positioned objects with their values, compact enough for
// thousands of pages (a text object costs one PreparedObject plus its text). It can be saved to and
// loaded from a file of its own (see save / load), independently of the report it came from.
class PreparedReport {
public:
    PreparedReport();
    ~PreparedReport();
    PreparedReport(const PreparedReport&) = delete;
    PreparedReport& operator=(const PreparedReport&) = delete;

    void clear();
    int pageCount() const { return int(m_pages.size()); }
    const PreparedPage& page(int index) const { return m_pages.at(std::size_t(index)); }
    PreparedPage& page(int index) { return m_pages.at(std::size_t(index)); }
    PreparedPage& addPage();
    // Drops the pages from `count` on (a second pass replaces what the first made).
    void truncate(int count);
    // Moves the pages, styles and instances of other behind this report's; other ends empty.
    void append(PreparedReport&& other);

    // Takes ownership of a style copy or instance copy and returns its index.
    qint32 addPrototype(std::unique_ptr<ReportView> view);
    qint32 addInstance(std::unique_ptr<ReportView> view);
    ReportView* prototype(qint32 index) const;
    ReportView* instance(qint32 index) const;
    int prototypeCount() const { return int(m_prototypes.size()); }
    int instanceCount() const { return int(m_instances.size()); }
    // The object that draws a prepared object: its instance, else its prototype (nullptr if none).
    ReportView* viewOf(const PreparedObject& object) const;

    // The texts of a page in drawing order (tests, the export item list, find).
    QStringList pageTexts(int index) const;

    // The prepared-report file, little-endian, strings as int32 byte count + UTF-8:
    //   "VNKPREP", int32 version (1)
    //   int32 n, n x string: the styles (prototypes), each one object as template XML
    //   int32 n, n x string: the instances, likewise
    //   int32 pages, per page: double paper width, double paper height (mm), uint8 landscape,
    //     int32 objects, per object: int32 prototype, int32 instance (-1: none), float left, top,
    //     width, height (report pixels), string text, uint8 value kind, double value
    // Counts are checked against the bytes left before anything is allocated. saveToFile writes
    // through QSaveFile and throws ReportError when it cannot; load replaces the content and throws
    // ReportError (leaving this report unchanged) for a file that is not one or is damaged.
    void save(QIODevice& device) const;
    void load(QIODevice& device);
    void saveToFile(const QString& path) const;
    void loadFromFile(const QString& path);

private:
    std::vector<PreparedPage> m_pages;
    std::vector<std::unique_ptr<ReportView>> m_prototypes;
    std::vector<std::unique_ptr<ReportView>> m_instances;
};

} // namespace platform
