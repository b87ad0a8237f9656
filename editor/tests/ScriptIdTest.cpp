/*
 * Checks ScriptId's text: format writes a GUID's fields in order with only the third group in
 * lower case, and create returns 32 ids of that form, all different.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "macros/ScriptId.h"

namespace {

TEST(ScriptId, FormatsFieldsInOrderWithLowerCaseThirdGroup) {
    // 0xAB0C comes out as ab0c, while 0xE4F5 stays E4F5.
    const GUID guid{0x0A1B2C3D, 0xE4F5, 0xAB0C, {0xDE, 0xF0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}};
    EXPECT_EQ(ScriptId::format(guid), QStringLiteral("0A1B2C3D-E4F5-ab0c-DEF0-0123456789AB"));
}

TEST(ScriptId, FreshIdsHaveTheFormAndDiffer) {
    const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 32; ++i) {
        const QString id = ScriptId::create();
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 32);
}

}  // namespace
