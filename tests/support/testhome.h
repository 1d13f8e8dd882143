#pragma once

#include "core/apphome.h"
#include "core/database.h"

#include <QTemporaryDir>

// A fresh home folder with a newly created database, removed when the test ends.
class TestHome
{
public:
    TestHome();

    const AppHome &home() const { return m_home; }
    Database &database() { return m_database; }
    QSqlDatabase db() const { return m_database.connection(); }

private:
    QTemporaryDir m_dir;
    AppHome m_home;
    Database m_database;
};
