#pragma once

#include <QJsonObject>
#include <QRandomGenerator>

// A small random market for the random-session test, written as a fixture (schema: docs/fixture.md) so that a
// failing session can be saved as a scenario file that the scenario runner replays exactly.
//
// Always: three instruments (IF2412.CFFEX, rb2501.SHFE with fee records, IO2412-C-3900.CFFEX without one), one
// more instrument without a quote, and one current user "u" of type 100, 200, 80 or 400 with a random set of
// rights. Random: three to five accounts (logged in, not logged in or market closed; with or without funds, with
// or without long and short positions, today's and earlier), the quotes' figures, and up to two commands held by
// the user, with lines on random accounts, partly ordered or not.
namespace seeorder {

QJsonObject makeRandomFixture(QRandomGenerator& random);

// The instrument codes of every fixture, in the forms a person types them.
QStringList catalogueCodes();

} // namespace seeorder
