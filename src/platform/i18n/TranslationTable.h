#pragma once

// The Italian and English texts of one form.
//
// A form's texts are of two kinds:
//  - messages, fetched by identifier from the form's code ("IDS_0", "IDS_1", ...). Identifiers are
//    local to a form: "IDS_3" of the main window and "IDS_3" of the document window are different
//    texts, so every lookup names the form;
//  - captions, applied to the form's objects by object name: the text of a label, button or action,
//    the title of a menu or group box, the caption of a tab page, the form's own window title.
//
// A form builds its table once and registers it under its form name:
//
//     const platform::TranslationTable& TFMain::texts()
//     {
//         static const auto& table = platform::RegisterTranslationTable(
//             platform::TranslationTable(QStringLiteral("TFMain"))
//                 .addText(QStringLiteral("IDS_3"), QStringLiteral("Desideri terminare l'applicazione?"),
//                          QStringLiteral("Do you want to terminate application?"))
//                 .addCaption(QStringLiteral("Exit1"), QStringLiteral("E&sci"), QStringLiteral("E&xit")));
//         return table;
//     }
//
// and then fetches its messages with GetTextOrDefault("TFMain", "IDS_3") or through its
// FormTranslation, which also applies the captions whenever the language changes.
//
// Fallbacks: an unknown language number reads as language 1 (Italian); a language whose text is
// empty in the table gives the Italian text; an identifier or form that has no entry gives the
// caller's default.

#include <QByteArray>
#include <QList>
#include <QString>

class QObject;

namespace platform {

class TranslationTable {
public:
    // One caption: the object name, the property to set and the texts. An empty property means
    // "the object's natural caption": the title of a QMenu or QGroupBox, the tab caption of a page
    // inside a QTabWidget, the window title of a window, otherwise the "text" property.
    struct Caption {
        QString objectName;
        QByteArray property;
        QString italian;
        QString english;
    };

    explicit TranslationTable(const QString& formName = QString());

    const QString& formName() const { return m_formName; }
    bool isEmpty() const { return m_texts.isEmpty() && m_captions.isEmpty(); }

    // Adds (or replaces) a message. Returns the table, so that entries can be chained.
    TranslationTable& addText(const QString& id, const QString& italian, const QString& english);
    // Adds a caption; several captions may name the same object with different properties.
    TranslationTable& addCaption(const QString& objectName, const QString& italian, const QString& english,
                                 const QByteArray& property = QByteArray());

    bool hasText(const QString& id) const;
    // The message `id` in `language`, with the fallbacks described above.
    QString textOrDefault(const QString& id, const QString& defaultText, int language) const;

    const QList<Caption>& captions() const { return m_captions; }
    // Sets every caption on the objects named in the table: `root` itself when its object name
    // matches, and every descendant of that name (actions and menus included). Objects that do not
    // exist are skipped: a table may describe more than one variant of a form.
    void applyCaptions(QObject* root, int language) const;

private:
    struct Text {
        QString id;
        QString italian;
        QString english;
    };
    const Text* findText(const QString& id) const;

    QString m_formName;
    QList<Text> m_texts;
    QList<Caption> m_captions;
};

// The text of `language` (normalised) out of an Italian/English pair, Italian when the other is empty.
QString PickLanguage(const QString& italian, const QString& english, int language);

// Registers `table` under its form name, replacing an earlier table of that name for later lookups,
// and returns the stored table. Stored tables are never freed: the reference stays valid for the
// whole process, also after the same form name is registered again.
const TranslationTable& RegisterTranslationTable(const TranslationTable& table);
// The registered table of `formName`, or nullptr.
const TranslationTable* FindTranslationTable(const QString& formName);

// The message `id` of form `formName` in the dispatcher's active language; `defaultText` when the
// form or the identifier is not registered.
QString GetTextOrDefault(const QString& formName, const QString& id, const QString& defaultText = QString());

} // namespace platform
