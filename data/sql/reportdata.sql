-- 报表/ReportData.rdt: the empty working database copied to ReportData.mdb before each report.
-- Text compares without regard to case, as in every other database of the program.
CREATE TABLE NoJSS (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  序号 TEXT COLLATE NOCASE, 部位 TEXT COLLATE NOCASE, 编号 TEXT COLLATE NOCASE, 名称 TEXT COLLATE NOCASE,
  单位 TEXT COLLATE NOCASE, 数量 REAL, 定额专业 TEXT COLLATE NOCASE,
  分部id INTEGER, 分部名称 TEXT COLLATE NOCASE, 单位工程id INTEGER, 单位工程名称 TEXT COLLATE NOCASE,
  备注 TEXT COLLATE NOCASE, 定额id INTEGER, 清单id INTEGER, 类型 INTEGER
);
CREATE TABLE jss (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  序号 TEXT COLLATE NOCASE, 部位 TEXT COLLATE NOCASE, 编号 TEXT COLLATE NOCASE, 名称 TEXT COLLATE NOCASE,
  单位 TEXT COLLATE NOCASE, 数量 REAL, 定额专业 TEXT COLLATE NOCASE,
  分部id INTEGER, 分部名称 TEXT COLLATE NOCASE, 单位工程id INTEGER, 单位工程名称 TEXT COLLATE NOCASE,
  备注 TEXT COLLATE NOCASE, 定额id INTEGER, 清单id INTEGER, 类型 INTEGER
);
CREATE TABLE Total (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  部位 TEXT COLLATE NOCASE, 编号 TEXT COLLATE NOCASE, 名称 TEXT COLLATE NOCASE, 单位 TEXT COLLATE NOCASE,
  数量 REAL, 定额专业 TEXT COLLATE NOCASE, 分部id INTEGER, 分部名称 TEXT COLLATE NOCASE, 清单id INTEGER,
  -- Orders a project-wide summary by unit project first: division numbers repeat across them.
  -- The name heads each unit project's rows in a project-wide summary.
  单位工程id INTEGER, 单位工程名称 TEXT COLLATE NOCASE
);
CREATE TABLE QD (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  序号 TEXT COLLATE NOCASE, 编号 TEXT COLLATE NOCASE, 名称 TEXT COLLATE NOCASE, 单位 TEXT COLLATE NOCASE,
  数量 REAL, 备注 TEXT COLLATE NOCASE, 分部id INTEGER, 分部名称 TEXT COLLATE NOCASE, 清单id INTEGER
);
-- The reports read their rows by unit project, division and bill (and row id): in that order
-- through these indexes, without sorting the whole table each time.
CREATE INDEX NoJSSOrder ON NoJSS(单位工程id, 分部id, 清单id);
CREATE INDEX jssOrder ON jss(单位工程id, 分部id, 清单id);
CREATE INDEX TotalOrder ON Total(单位工程id, 分部id, 清单id);
