-- 报表/ReportData.rdt: the empty working database copied to ReportData.mdb before each report.
CREATE TABLE NoJSS (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  序号 TEXT, 部位 TEXT, 编号 TEXT, 名称 TEXT, 单位 TEXT, 数量 REAL, 定额专业 TEXT,
  分部id INTEGER, 分部名称 TEXT, 单位工程id INTEGER, 单位工程名称 TEXT, 备注 TEXT,
  定额id INTEGER, 清单id INTEGER, 类型 INTEGER
);
CREATE TABLE jss (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  序号 TEXT, 部位 TEXT, 编号 TEXT, 名称 TEXT, 单位 TEXT, 数量 REAL, 定额专业 TEXT,
  分部id INTEGER, 分部名称 TEXT, 单位工程id INTEGER, 单位工程名称 TEXT, 备注 TEXT,
  定额id INTEGER, 清单id INTEGER, 类型 INTEGER
);
CREATE TABLE Total (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  部位 TEXT, 编号 TEXT, 名称 TEXT, 单位 TEXT, 数量 REAL, 定额专业 TEXT,
  分部id INTEGER, 分部名称 TEXT, 清单id INTEGER
);
CREATE TABLE QD (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  序号 TEXT, 编号 TEXT, 名称 TEXT, 单位 TEXT, 数量 REAL, 备注 TEXT,
  分部id INTEGER, 分部名称 TEXT, 清单id INTEGER
);
