#include "testhome.h"

#include <QtTest>

TestHome::TestHome() : m_home(m_dir.path()), m_database(QStringLiteral("test"))
{
    if (!m_database.open(m_home.databaseFile()))
        qFatal("test database could not be created: %s", qPrintable(m_database.errorText()));
}
