#pragma once

#include "billing/billstatus.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

struct AppContext;

// One scan at the sign-back desk, as the running list shows it.
struct SignBackScan
{
    QDateTime time;
    QString billNo;   // the stored number, or the text scanned when no bill carries it
    QString customer; // empty when no bill was found
    qint64 interId = 0;
    bool done = false; // the scan (or the undo) changed the bill
    QString result;    // the new status, or why nothing changed
};

// Signs bills back by the number on the returned note, one scan at a time, through the same status
// rules as the bill list: a voided bill or one already signed is refused and left as it is. Each
// signing is logged under the bill type's caption like the bill list's "签回". The bills signed in
// this session can be taken back, the last first, by the reverse command's rules.
class ScanSignBack
{
public:
    ScanSignBack(const AppContext &ctx, const QString &billCaption);

    // Throws DatabaseError; the bill is then unchanged.
    SignBackScan scan(const QString &code);

    // The last bill signed in this session that has not been taken back.
    const SignBackScan *lastSigned() const;
    // What the reverse command says about the last signed bill now: a refusal or its question.
    BillStatusDecision undoDecision() const;
    // Reverses the last signed bill; a refusal leaves it where it is and on the list of signed bills.
    SignBackScan undoLast();

    int signedCount() const { return int(m_signed.size()); }

private:
    const AppContext &m_ctx;
    QString m_caption;
    std::vector<SignBackScan> m_signed;
};
