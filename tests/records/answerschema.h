#pragma once

class TestDatabase;

// Creates in db what highlights and memos are read through: the zelbi, source, answer,
// highlight and memo tables and the views v_highlight and v_memo as the project file has them.
bool createAnswerSchema(TestDatabase &db);
