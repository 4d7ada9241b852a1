/*
 * Builds, in a test database, the tables and views that highlight and memo records are read
 * through. The zelbi, highlight and memo tables come from each record type's own table definition,
 * and the source and answer tables are written out here. The two views are created last, after
 * every table they join, from the statements kept above.
 */
#include "answerschema.h"

#include "highlight.h"
#include "memo.h"
#include "testdatabase.h"
#include "zelbi.h"

namespace {

// The project file's own view statements, character for character.
const char *const highlightView =
        "CREATE VIEW IF NOT EXISTS v_highlight AS\nSELECT t1.*,\n       t2.title AS zelbiTitle,\n       t3.title AS "
        "sourceTitle,\n       SUBSTR(t4.answer, t1.\n              START+1, t1.LENGTH) AS quote,\n       "
        "t5.color\nFROM tbl_highlight t1\nINNER JOIN tbl_zelbi t2 ON t1.zelbiId=t2.zelbiId\nINNER JOIN tbl_source t3 "
        "ON t1.sourceId=t3.sourceId\nINNER JOIN tbl_question_answer t4 ON t4.sourceId=t1.sourceId\nAND "
        "t4.questionId=t1.questionId\nINNER JOIN tbl_zelbi t5 ON t1.zelbiId=t5.zelbiId;";

// Like v_highlight but without the zelbi joins, so a memo row shows only when its source and its
// answer to that question exist. SUBSTR counts from 1, hence START+1: start 2, length 3 on
// "abcdef" quotes "cde".
const char *const memoView =
        "CREATE VIEW IF NOT EXISTS v_memo AS\nSELECT t1.*,\n       t2.title AS sourceTitle,\n       "
        "SUBSTR(t3.answer, t1.\n              START+1, t1.LENGTH) AS quote\nFROM tbl_memo t1\nINNER JOIN tbl_source "
        "t2 ON t1.sourceId=t2.sourceId\nINNER JOIN tbl_question_answer t3 ON t3.sourceId=t1.sourceId\nAND "
        "t3.questionId=t1.questionId;";

} // namespace

bool createAnswerSchema(TestDatabase &db)
{
    // The && chain stops at the first step that fails, so false can leave later tables or views
    // uncreated.
    return db.createTable(Zelbi::table()) && db.createTable(Highlight::table()) && db.createTable(Memo::table())
            && db.exec(QStringLiteral("CREATE TABLE tbl_source (sourceId INTEGER PRIMARY KEY, title TEXT, icon TEXT, "
                                      "author TEXT, timestamp DATETIME);\n"
                                      "CREATE TABLE tbl_question_answer (answerId INTEGER PRIMARY KEY, questionId "
                                      "INTEGER, sourceId INTEGER, author TEXT, answer TEXT, timestamp DATETIME)"))
            && db.exec(QString::fromUtf8(highlightView)) && db.exec(QString::fromUtf8(memoView));
}
