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
INSERT INTO Report (id, MC, XH, Sel, Sort, file, DataSetType) VALUES
  (1, '封面', '1', 0, 1, '报表文件\封面.rmf', 1),
  (2, '工程量汇总表', '2', 0, 2, '报表文件\工程量汇总表.rmf', 2),
  (3, '工程量计算式', '3', 0, 3, '报表文件\工程量计算式.rmf', 3),
  (4, '工程量计算式(含计算式)', '4', 0, 4, '报表文件\工程量计算式(含计算式).rmf', 4);
