/*
 * Stores the message and caption texts of forms and picks the language when a text is used. A form
 * fills its table through the chained add calls and registers it; the registry keeps a copy and
 * maps the form name to it. Message lookups go from form name to table to identifier and end in
 * PickLanguage. Captions take the same language choice, then go to the matching objects in the
 * form's object tree. The registry's mutex guards its containers, not the tables, so a table must
 * not change once registered.
 */
#include "platform/i18n/TranslationTable.h"

#include "platform/i18n/Translation.h"

#include <QGroupBox>
#include <QHash>
#include <QMenu>
#include <QMutex>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <deque>

namespace platform {

QString PickLanguage(const QString& italian, const QString& english, int language) {
    if (NormalizeLanguage(language) == LanguageEnglish && !english.isEmpty())
        return english;
    return italian;
}

TranslationTable::TranslationTable(const QString& formName) : m_formName(formName) {}

TranslationTable& TranslationTable::addText(const QString& id, const QString& italian,
                                            const QString& english) {
    for (Text& t : m_texts) {
        if (t.id == id) {
            t.italian = italian;
            t.english = english;
            return *this;
        }
    }
    m_texts.append({id, italian, english});
    return *this;
}

TranslationTable& TranslationTable::addCaption(const QString& objectName, const QString& italian,
                                               const QString& english, const QByteArray& property) {
    m_captions.append({objectName, property, italian, english});
    return *this;
}

const TranslationTable::Text* TranslationTable::findText(const QString& id) const {
    for (const Text& t : m_texts) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

bool TranslationTable::hasText(const QString& id) const {
    return findText(id) != nullptr;
}

// The default stands in only for a missing identifier. An entry whose two texts are both empty
// returns an empty string.
QString TranslationTable::textOrDefault(const QString& id, const QString& defaultText, int language) const {
    const Text* t = findText(id);
    if (!t)
        return defaultText;
    return PickLanguage(t->italian, t->english, language);
}

namespace {

// The tab widget that shows `page` as one of its tabs, or nullptr.
QTabWidget* tabWidgetOf(QWidget* page) {
    // QTabWidget holds its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. A stacked widget used by itself fails the second cast and gives nullptr.
    QWidget* stack = page->parentWidget();
    if (!qobject_cast<QStackedWidget*>(stack))
        return nullptr;
    return qobject_cast<QTabWidget*>(stack->parentWidget());
}

void setCaption(QObject* object, const QByteArray& property, const QString& text) {
    if (!property.isEmpty()) {
        object->setProperty(property.constData(), text);
        return;
    }
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
        return;
    }
    if (auto* box = qobject_cast<QGroupBox*>(object)) {
        box->setTitle(text);
        return;
    }
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (QTabWidget* tabs = tabWidgetOf(widget)) {
            tabs->setTabText(tabs->indexOf(widget), text);
            return;
        }
        // Tab pages have already returned above. A plain container has no "text" property, so its
        // caption goes to the window title; labels and buttons inside a form have one and fall
        // through to the last line, as do non-widgets such as QAction.
        if (widget->isWindow() || !widget->property("text").isValid()) {
            widget->setWindowTitle(text);
            return;
        }
    }
    object->setProperty("text", text);
}

} // namespace

void TranslationTable::applyCaptions(QObject* root, int language) const {
    if (!root)
        return;
    // Captions are applied in the order they were added, so the later of two entries for the same
    // object and property wins.
    for (const Caption& c : m_captions) {
        const QString text = PickLanguage(c.italian, c.english, language);
        if (root->objectName() == c.objectName)
            setCaption(root, c.property, text);
        // findChildren searches descendants only, which is why the root is compared separately
        // above.
        const QList<QObject*> objects = root->findChildren<QObject*>(c.objectName);
        for (QObject* o : objects)
            setCaption(o, c.property, text);
    }
}

namespace {

struct Registry {
    QMutex mutex;
    std::deque<TranslationTable> stored; // never shrinks: references handed out stay valid
    QHash<QString, const TranslationTable*> byForm;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

const TranslationTable& RegisterTranslationTable(const TranslationTable& table) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // A deque leaves its existing elements in place when it grows at the end. A vector would move
    // them and break the pointers in byForm.
    r.stored.push_back(table);
    const TranslationTable* stored = &r.stored.back();
    r.byForm.insert(table.formName(), stored);
    return *stored;
}

const TranslationTable* FindTranslationTable(const QString& formName) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.byForm.value(formName, nullptr);
}

QString GetTextOrDefault(const QString& formName, const QString& id, const QString& defaultText) {
    const TranslationTable* table = FindTranslationTable(formName);
    if (!table)
        return defaultText;
    return table->textOrDefault(id, defaultText, ActiveLanguage());
}

} // namespace platform
