#include "tfrmsalebill.h"

#include "salebillconstants.h"
#include "billing/productfill.h"
#include "core/appcontext.h"
#include "users/ui/permissionguard.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace salebill;

// ---- The barcode field ----

namespace {

int minimumBarcodeLength(const TSysParas &sys)
{
    bool ok = false;
    const int length = sys.tiaomaweishu.trimmed().toInt(&ok);
    return ok ? length : 5;
}

} // namespace

// A scanner types the code character by character: the first text of the minimum length or longer
// that is a stored barcode adds its product.
void TfrmSaleBill::barcodeTyped()
{
    if (m_filling || m_ctx.sys.tiaomastart.trimmed() != u"1" || !b_IfEdit)
        return;
    m_scanAwaitsEnter = false;
    if (!RequirePermission(m_ctx, this, kEditPermission))
        return;
    const QString text = m_edtiaoma->text().trimmed();
    if (!text.isEmpty() && text.size() >= minimumBarcodeLength(m_ctx.sys))
        m_scanAwaitsEnter = postBarcodeProduct(false);
}

// A code shorter than the minimum is looked up when the field is left, and only a unique one counts.
void TfrmSaleBill::barcodeLeft()
{
    if (m_ctx.sys.tiaomastart.trimmed() != u"1" || !b_IfEdit)
        return;
    const QString text = m_edtiaoma->text().trimmed();
    if (text.isEmpty() || text.size() > minimumBarcodeLength(m_ctx.sys))
        return;
    if (RequirePermission(m_ctx, this, kEditPermission) && postBarcodeProduct(true))
        m_edtiaoma->setFocus();
}

// A scanner ends each code with Enter, which arrives after the scan has already emptied the field:
// that Enter keeps the focus here, so the next scan never lands in a line. A code left in the field
// matched nothing (or is a short code that is not unique): it is selected, so the next scan replaces
// it, and a beep says so. Only Enter in an empty field that no scan just emptied walks on. True when
// the focus stays.
bool TfrmSaleBill::barcodeEntered()
{
    if (std::exchange(m_scanAwaitsEnter, false))
        return true;
    if (m_edtiaoma->text().trimmed().isEmpty())
        return false;
    barcodeLeft();
    if (!m_edtiaoma->text().isEmpty()) {
        QApplication::beep();
        m_edtiaoma->selectAll();
    }
    return true;
}

// The product of the barcode goes to the bill after the field was emptied, as a posted message does.
bool TfrmSaleBill::postBarcodeProduct(bool onlyWhenUnique)
{
    QList<qint64> products;
    try {
        products = ProductsByBarcode(m_ctx.db(), m_edtiaoma->text().trimmed());
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return false;
    }
    if (products.isEmpty() || (onlyWhenUnique && products.size() > 1))
        return false;
    {
        const QScopedValueRollback filling(m_filling, true);
        m_edtiaoma->clear();
    }
    QTimer::singleShot(0, this, [this, id = products.first()] { addProductLine(id); });
    return true;
}
