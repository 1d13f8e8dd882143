#pragma once

#include <QSqlDatabase>
#include <QString>

// A bill's customer as the customer list records it; texts are trimmed by the caller.
struct CustomerRecord
{
    QString name, code, address, phone, fax, contact, contactPhone;
};

// Updates the address, phone, fax and contacts of the listed customer of that name, or adds the
// customer to the first customer class (nothing when there is no class). Its code is never changed.
// Returns whether it wrote; a failed statement gives false and is not reported.
bool RecordCustomer(const QSqlDatabase &db, const CustomerRecord &customer);

// A bill line's product as the product list records it; texts are trimmed by the caller.
struct ProductRecord
{
    QString code, description, name, unit, specification;
};

// Adds each product to the first product class unless a product of that name and specification is
// listed (or came earlier in the list), its non-empty code is taken, or there is no class. Which are
// listed is asked in one query, so a bill's lines cost one round trip when all are known. Returns how
// many it added; a failed statement ends the recording and is not reported.
int RecordProducts(const QSqlDatabase &db, const QList<ProductRecord> &products);
