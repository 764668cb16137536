#pragma once

// Reading and writing a blotter database file the way a second program would: each call opens a connection of its
// own on the file and closes it before it returns, so the terminal's own connection is never touched.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace blottersql {

// Runs `use` on a connection of its own to the database file at `path`; false when the file could not be opened.
inline bool withDatabase(const QString& path, const std::function<void(QSqlDatabase&)>& use, QString* error = nullptr)
{
    const QString name = QStringLiteral("blottersql");
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        opened = db.open();
        if (opened)
            use(db);
        else if (error)
            *error = db.lastError().text();
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}

// Runs `statements` in order, stopping at the first that fails; the error, empty when all ran.
inline QString execute(const QString& path, const QStringList& statements)
{
    QString error;
    withDatabase(path, [&](QSqlDatabase& db) {
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                error = statement + QStringLiteral(": ") + query.lastError().text();
                return;
            }
        }
    }, &error);
    return error;
}

// Each row `statement` answers, its columns joined by a space.
inline QStringList rows(const QString& path, const QString& statement)
{
    QStringList rows;
    withDatabase(path, [&](QSqlDatabase& db) {
        QSqlQuery query(statement, db);
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            rows << values.join(QLatin1Char(' '));
        }
    });
    return rows;
}

// The number in the first row `statement` answers; -1 when it answers no row.
inline qint64 number(const QString& path, const QString& statement)
{
    const QStringList answer = rows(path, statement);
    return answer.isEmpty() ? -1 : answer.first().toLongLong();
}

} // namespace blottersql
