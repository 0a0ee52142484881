-- 报表/系统.pl: the report plan. Its rows come with the report templates.
CREATE TABLE Report (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  MC TEXT COLLATE NOCASE,
  XH TEXT COLLATE NOCASE,
  Sel INTEGER,
  Sort INTEGER,
  file TEXT COLLATE NOCASE,
  DataSetType INTEGER
);
