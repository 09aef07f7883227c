/*
 * Moves the focus between places by walking Qt's focus chain, which is a ring. TabAlong finds the
 * place holding the focus, tries NextInChain for a stop within it, then asks FocusIn for a way
 * into the following places in turn. A stop found on the chain takes Tab, is enabled and visible,
 * and has no focus proxy.
 */
#include "platform/controls/TabChain.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace platform {

QWidget* NextInChain(QWidget* from, bool next) {
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain();
         w && w != from; w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() &&
            !w->focusProxy() && w->window() == from->window())
            return w;
    }
    return nullptr;
}

QWidget* FocusIn(QWidget* place, bool next) {
    if (!place->isVisible() || !place->isEnabled()) return nullptr;
    if (place->focusProxy() || (place->focusPolicy() & Qt::TabFocus)) return place;
    QWidget* found = nullptr;
    // The walk runs forward either way: going back, each match replaces the one before, so the
    // last remains.
    for (QWidget* w = place->nextInFocusChain(); w != place && place->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() &&
            !w->focusProxy()) {
            found = w;
            if (next) break;
        }
    }
    return found;
}

std::optional<bool> TabAlong(const QList<QWidget*>& places, bool next,
                             const std::function<bool(const QWidget* place)>& passBy) {
    QWidget* const from = QApplication::focusWidget();
    const auto holds = [from](const QWidget* place) {
        return place == from || place->isAncestorOf(from);
    };
    // With no focus widget the index is set to the count, which spares the search a null pointer.
    const qsizetype at = from
                             ? std::find_if(places.cbegin(), places.cend(), holds) - places.cbegin()
                             : places.size();
    if (at == places.size()) return std::nullopt;
    const auto reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (QWidget* w = NextInChain(from, next); w && places[at]->isAncestorOf(w)) {
        w->setFocus(reason);
        return true;
    }
    const qsizetype count = places.size();
    for (qsizetype step = 1; step < count; ++step) {
        // Adding count - step goes back without a negative index: from index 1 of 4 places, the
        // steps reach 0, 3 and 2.
        QWidget* const place = places[(at + (next ? step : count - step)) % count];
        if (passBy(place)) continue;
        if (QWidget* w = FocusIn(place, next)) {
            w->setFocus(reason);
            return true;
        }
    }
    return false;
}

}  // namespace platform
