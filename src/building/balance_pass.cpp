#include "building/balance_pass.h"

#include "core/element.h"

namespace calv {

namespace {
TCalcPass::TMemo *g_current = nullptr;
} // namespace

TCalcPass::TCalcPass(const TElement &element) : m_outermost(g_current == nullptr) {
    if (!m_outermost)
        return;
    element.Root().ResetCachesTree();
    g_current = &m_memo;
}

TCalcPass::~TCalcPass() {
    if (m_outermost)
        g_current = nullptr;
}

TCalcPass::TMemo *TCalcPass::Current() {
    return g_current;
}

} // namespace calv
