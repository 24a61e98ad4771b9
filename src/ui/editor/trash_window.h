#pragma once
// The trash window of a container: the children deleted from its list, each restored to the
// active children or destroyed for good, one at a time or all at once.
#include "core/element.h"
#include "core/gui/widget_translator.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

namespace calv {
class TElement;
}

namespace calv::ui {

class TfmTrash : public QDialog, public gui::ITranslatedWindow {
    Q_OBJECT
public:
    explicit TfmTrash(TElement &container, QWidget *parent = nullptr);

    // Each acts on the selected item; nothing without a selection.
    void RestoreSelected();
    void DeleteSelected();
    // Each acts on every listed element, then closes the window.
    void RestoreAll();
    void DeleteAll();

    // Translated captions may be longer than the French ones: the window grows with them.
    void AfterTranslate(int language) override;

    QListWidget *List() const { return m_list; }
    // The listed elements, in list order.
    std::vector<TElement *> Listed() const;

protected:
    // In the middle of the screen, not over the list it came from.
    void showEvent(QShowEvent *event) override;

private:
    void Fill();
    // The element of a row while it is still in the container's trash.
    TElement *TrashedAt(int row) const;
    void Take(int row);
    // Item by item from the first, then the window closes.
    void ForEachListed(void (TElement::*operation)());

    TElement &m_container;
    QListWidget *m_list;
    std::vector<TElement *> m_elements;
};

} // namespace calv::ui
