/*
 * Gives assistive tools a separate entry for each tab of every QTabBar, carrying that tab's own
 * disabled, hidden and selected state. tabBarFactory answers Qt's query for a QTabBar with a
 * TabBarAccessibleInterface. That interface lists the tabs first and then the bar's direct child
 * widgets. It builds a TabAccessible for a tab the first time that child is asked for, registers
 * it, and keeps its id in tabs_ for later queries. Each TabAccessible holds only a guarded pointer
 * to the bar and an index, so every answer is read from the bar at the time it is asked.
 */
#include "core/TabBarAccessible.h"
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QMap>
#include <QPointer>
#include <QTabBar>

namespace {

// A tab's text as it is read: the mnemonic's '&' left out, "&&" read as '&'.
QString withoutMnemonic(const QString& text)
{
    // Example: "&Logging" is read as "Logging" and "Save && Quit" as "Save & Quit". A lone '&' at
    // the very end has no letter after it and is dropped.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            out += text.at(i);
        else if (i + 1 < text.size())
            out += text.at(++i);   // the marked letter, or the second '&' of "&&"
    }
    return out;
}

class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    // The QPointer becomes null when the bar is destroyed, and a removed tab leaves index_ at or
    // past count(). Either case makes the tab invalid.
    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    // A tab has no QObject of its own, so the bar finds its tabs by type in indexOfChild rather
    // than through object().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        if (!isValid()) {
            QAccessible::State s;
            s.invalid = true;
            return s;
        }
        // Starts from the bar's state, so a disabled or hidden bar makes every tab disabled or
        // hidden. The tab's own flags are added on top: with an enabled bar and setTabEnabled(2,
        // false), tab 2 is disabled and not focusable.
        QAccessible::State s = parent()->state();
        s.disabled = s.disabled || !bar_->isTabEnabled(index_);
        s.invisible = s.invisible || !bar_->isTabVisible(index_);
        s.selectable = true;
        s.selected = index_ == bar_->currentIndex();
        s.focusable = !s.disabled;
        // A tab counts as focused only when it is the current tab and the bar itself has keyboard
        // focus.
        s.focused = s.selected && bar_->hasFocus();
        return s;
    }
    QRect rect() const override
    {
        if (!isValid() || !bar_->isTabVisible(index_))
            return QRect();
        // tabRect is in the bar's coordinates, so its corner is mapped to the screen. A hidden tab
        // gets an empty rectangle.
        const QRect r = bar_->tabRect(index_);
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: {
            const QString name = bar_->accessibleTabName(index_);
            // A name set with setAccessibleTabName wins; otherwise the visible text is used with
            // its mnemonic marker removed.
            return name.isEmpty() ? withoutMnemonic(bar_->tabText(index_)) : name;
        }
        case QAccessible::Accelerator:
            // The accelerator comes from the mnemonic in the tab text, shown in the platform's own
            // key notation, for example Alt+L for "&Logging".
            return QKeySequence::mnemonic(bar_->tabText(index_)).toString(QKeySequence::NativeText);
        case QAccessible::Description: return bar_->tabToolTip(index_);
        case QAccessible::Help: return bar_->tabWhatsThis(index_);
        default: return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Asked for on every call, so the tab always reports the bar's current interface, which the
    // factory below supplies.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // The press action only takes effect on a live, enabled and visible tab of an enabled bar.
    void doAction(const QString& action) override
    {
        // A withdrawn or hidden tab is not chosen this way either.
        if (action == pressAction() && isValid() && bar_->isEnabled() && bar_->isTabEnabled(index_)
            && bar_->isTabVisible(index_))
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const QTabBar* bar() const { return bar_.data(); }
    int index() const { return index_; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// The bar: its tabs first, then its own child widgets (the scroll buttons).
class TabBarAccessibleInterface : public QAccessibleWidget {
public:
    explicit TabBarAccessibleInterface(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // Tab interfaces registered in child() are removed here, so none of them outlives the bar's
    // interface.
    ~TabBarAccessibleInterface() override
    {
        for (QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Example: three tabs plus two scroll buttons give five children; indexes 0 to 2 are the tabs
    // and 3 and 4 are the buttons.
    int childCount() const override { return bar()->count() + int(others().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const int tabs = bar()->count();
        if (index < 0)
            return nullptr;
        if (index < tabs) {
            // A missing key yields id 0, which means no interface has been registered for that tab
            // yet.
            if (const QAccessible::Id id = tabs_.value(index))
                return QAccessible::accessibleInterface(id);
            auto* tab = new TabAccessible(bar(), index);
            // Created on first use and registered, so the next query for this index returns the
            // same interface.
            tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
            return tab;
        }
        const QList<QWidget*> rest = others();
        return index - tabs < rest.size() ? QAccessible::queryAccessibleInterface(rest.at(index - tabs)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        // A tab of another bar is not a child of this one, so it gets -1.
        if (const auto* tab = dynamic_cast<const TabAccessible*>(child))
            return tab->bar() == bar() ? tab->index() : -1;
        const int at = int(others().indexOf(qobject_cast<QWidget*>(child->object())));
        return at < 0 ? -1 : bar()->count() + at;
    }
    QString text(QAccessible::Text t) const override
    {
        // The bar is read as its chosen tab, unless it has a name of its own.
        const QString own = QAccessibleWidget::text(t);
        // Only the Name falls back to the current tab, and only when the bar has no name of its
        // own and a tab is current.
        if (!own.isEmpty() || t != QAccessible::Name || bar()->currentIndex() < 0)
            return own;
        const QString name = bar()->accessibleTabName(bar()->currentIndex());
        return name.isEmpty() ? withoutMnemonic(bar()->tabText(bar()->currentIndex())) : name;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    QList<QWidget*> others() const
    {
        // Direct child widgets that are not top-level windows, in the order findChildren returns
        // them. This is what gives the scroll buttons their place after the tabs.
        QList<QWidget*> list;
        for (QWidget* w : bar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow())
                list << w;
        return list;
    }
    // Mutable because the const child() fills it lazily.
    mutable QMap<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* tabBarFactory(const QString& className, QObject* object)
{
    // Answers only for QTabBar widgets; returning null lets Qt fall back to its other factories.
    if (className != QLatin1String("QTabBar") || !object || !object->isWidgetType())
        return nullptr;
    auto* bar = qobject_cast<QTabBar*>(object);
    return bar ? new TabBarAccessibleInterface(bar) : nullptr;
}
}

namespace TabBarAccessible {
void install()
{
    // A function-local static initialises once, so calling install again never installs the
    // factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(tabBarFactory);
        return true;
    }();
    (void)installed;
}
}
