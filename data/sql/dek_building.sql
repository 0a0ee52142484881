-- A quota library for building works: chapters (list), quotas (de) and material contents (HL).
CREATE TABLE de (
  deid TEXT COLLATE NOCASE NOT NULL UNIQUE,
  debh TEXT COLLATE NOCASE,
  demc TEXT COLLATE NOCASE,
  dedw TEXT COLLATE NOCASE,
  desx TEXT COLLATE NOCASE
);
CREATE INDEX de_debh ON de (debh);
CREATE TABLE list (
  id INTEGER PRIMARY KEY,
  parent INTEGER,
  serialno TEXT COLLATE NOCASE,
  mc TEXT COLLATE NOCASE,
  first TEXT COLLATE NOCASE,
  count INTEGER
);
CREATE TABLE HL (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  deid TEXT COLLATE NOCASE,
  CLID TEXT COLLATE NOCASE,
  CLBZ1 REAL
);

-- Quotas are written per chapter in order; numbers and keys are given at the end.
CREATE TEMP TABLE q (n INTEGER PRIMARY KEY AUTOINCREMENT, ch INTEGER, demc TEXT, dedw TEXT);

INSERT INTO q (ch, demc, dedw)
  SELECT 1, '人工挖' || w.column1 || ' ' || s.column1 || ' 深度' || d.column1, 'm3'
  FROM (VALUES ('一般土方', 1), ('沟槽土方', 2), ('基坑土方', 3)) w,
       (VALUES ('一、二类土', 1), ('三类土', 2), ('四类土', 3)) s,
       (VALUES ('2m以内', 1), ('4m以内', 2), ('6m以内', 3)) d
  ORDER BY w.column2, s.column2, d.column2;
INSERT INTO q (ch, demc, dedw)
  SELECT 1, '挖掘机挖土 ' || a.column1 || ' ' || s.column1, 'm3'
  FROM (VALUES ('不装车', 1), ('装车', 2)) a, (VALUES ('一、二类土', 1), ('三类土', 2), ('四类土', 3)) s
  ORDER BY a.column2, s.column2;
INSERT INTO q (ch, demc, dedw) VALUES
  (1, '自卸汽车运土方 运距1km以内', 'm3'), (1, '自卸汽车运土方 每增加1km', 'm3'), (1, '人工运土方 运距20m以内', 'm3'),
  (1, '人工运土方 每增加20m', 'm3'), (1, '回填土 人工夯填', 'm3'), (1, '回填土 人工松填', 'm3'),
  (1, '回填土 机械夯填', 'm3'), (1, '平整场地', 'm2'), (1, '原土打夯', 'm2'), (1, '基底钎探', '眼');

INSERT INTO q (ch, demc, dedw) VALUES
  (2, '换填垫层 级配砂石', 'm3'), (2, '换填垫层 灰土3:7', 'm3'), (2, '强夯地基 夯击能1000kN·m以内 4击', 'm2'),
  (2, '水泥粉煤灰碎石桩 长螺旋钻孔', 'm3'), (2, '深层搅拌桩 单轴', 'm3'), (2, '静力压预制管桩 桩径400mm以内', 'm'),
  (2, '静力压预制管桩 桩径500mm以内', 'm'), (2, '旋挖钻孔灌注桩 桩径800mm以内', 'm3'),
  (2, '旋挖钻孔灌注桩 桩径1200mm以内', 'm3'), (2, '人工挖孔桩 桩径1200mm以内', 'm3'), (2, '凿桩头 灌注桩', 'm3'),
  (2, '截桩头 预制管桩', '根');

INSERT INTO q (ch, demc, dedw)
  SELECT 3, b.column1 || ' ' || t.column1 || ' 水泥砂浆' || m.column1, 'm3'
  FROM (VALUES ('砖基础', 1), ('混水砖墙', 2)) b, (VALUES ('M5', 1), ('M7.5', 2), ('M10', 3)) m,
       (VALUES ('', 1)) t ORDER BY b.column2, m.column2;
INSERT INTO q (ch, demc, dedw)
  SELECT 3, '混水砖墙 ' || t.column1, 'm3' FROM (VALUES ('1/2砖', 1), ('3/4砖', 2), ('1砖', 3), ('1砖半', 4)) t
  ORDER BY t.column2;
INSERT INTO q (ch, demc, dedw)
  SELECT 3, w.column1 || ' 墙厚' || t.column1, 'm3'
  FROM (VALUES ('多孔砖墙', 1), ('蒸压加气混凝土砌块墙', 2), ('混凝土空心砌块墙', 3)) w,
       (VALUES ('100mm', 1), ('200mm', 2), ('240mm', 3)) t ORDER BY w.column2, t.column2;
INSERT INTO q (ch, demc, dedw) VALUES
  (3, '清水砖墙 1砖', 'm3'), (3, '砖柱 矩形', 'm3'), (3, '零星砌砖', 'm3'), (3, '砖砌台阶', 'm2'),
  (3, '砖地沟', 'm3'), (3, '砖砌检查井', 'm3'), (3, '毛石基础', 'm3'), (3, '毛石挡土墙', 'm3'),
  (3, '垫层 灰土', 'm3'), (3, '垫层 碎石干铺', 'm3'), (3, '垫层 砂', 'm3'), (3, '墙体加固钢筋', 't');

INSERT INTO q (ch, demc, dedw)
  SELECT 4, '现浇混凝土 ' || p.column1 || ' ' || c.column1, p.column3
  FROM (VALUES ('垫层', 1, 'm3'), ('带形基础', 2, 'm3'), ('独立基础', 3, 'm3'), ('满堂基础 有梁式', 4, 'm3'),
               ('满堂基础 无梁式', 5, 'm3'), ('桩承台基础', 6, 'm3'), ('矩形柱', 7, 'm3'), ('构造柱', 8, 'm3'),
               ('异形柱', 9, 'm3'), ('基础梁', 10, 'm3'), ('矩形梁', 11, 'm3'), ('圈梁', 12, 'm3'),
               ('过梁', 13, 'm3'), ('直形墙', 14, 'm3'), ('电梯井壁', 15, 'm3'), ('有梁板', 16, 'm3'),
               ('平板', 17, 'm3'), ('雨篷', 18, 'm3'), ('直形楼梯', 19, 'm2'), ('挑檐天沟', 20, 'm3')) p,
       (VALUES ('C15', 1), ('C20', 2), ('C25', 3), ('C30', 4), ('C35', 5)) c
  ORDER BY p.column2, c.column2;
INSERT INTO q (ch, demc, dedw) VALUES
  (4, '现浇混凝土 散水 C20', 'm2'), (4, '现浇混凝土 台阶 C20', 'm2'), (4, '现浇混凝土 压顶 C20', 'm3'),
  (4, '后浇带 有梁板 C35', 'm3'), (4, '预制混凝土 过梁 C20', 'm3'),
  (4, '现浇构件圆钢 φ10以内', 't'), (4, '现浇构件圆钢 φ10以上', 't'), (4, '现浇构件带肋钢筋 HRB400 φ10以内', 't'),
  (4, '现浇构件带肋钢筋 HRB400 φ18以内', 't'), (4, '现浇构件带肋钢筋 HRB400 φ25以内', 't'),
  (4, '现浇构件带肋钢筋 HRB400 φ25以上', 't'), (4, '现浇构件箍筋 φ10以内', 't'), (4, '钢筋网片', 't'),
  (4, '钢筋笼', 't'), (4, '电渣压力焊接头', '个'), (4, '直螺纹钢筋接头 φ25以内', '个'),
  (4, '直螺纹钢筋接头 φ25以上', '个'), (4, '预埋铁件', 't'), (4, '植筋 φ12以内', '根');

INSERT INTO q (ch, demc, dedw) VALUES
  (5, '改性沥青卷材 热熔法 一层 平面', 'm2'), (5, '改性沥青卷材 热熔法 一层 立面', 'm2'),
  (5, '改性沥青卷材 热熔法 每增一层 平面', 'm2'), (5, '改性沥青卷材 热熔法 每增一层 立面', 'm2'),
  (5, '聚氨酯防水涂膜 2mm厚 平面', 'm2'), (5, '聚氨酯防水涂膜 2mm厚 立面', 'm2'),
  (5, '聚氨酯防水涂膜 每增减0.5mm 平面', 'm2'), (5, '聚合物水泥防水涂料 1.5mm厚', 'm2'),
  (5, '防水砂浆 平面', 'm2'), (5, '防水砂浆 立面', 'm2'), (5, '细石混凝土刚性屋面 40mm厚', 'm2'),
  (5, '屋面排水管 塑料管 φ110', 'm'), (5, '屋面排水管 塑料管 φ160', 'm'), (5, '塑料雨水斗 φ110', '个'),
  (5, '塑料弯头落水口', '个'), (5, '彩钢夹芯板屋面', 'm2'), (5, '块瓦屋面 水泥瓦', 'm2'), (5, '变形缝 建筑油膏', 'm');

INSERT INTO q (ch, demc, dedw) VALUES
  (6, '屋面保温 挤塑聚苯板 50mm厚', 'm2'), (6, '屋面保温 挤塑聚苯板 每增减10mm', 'm2'),
  (6, '屋面保温 水泥膨胀珍珠岩', 'm3'), (6, '屋面找坡 轻集料混凝土', 'm3'), (6, '屋面找坡 水泥炉渣', 'm3'),
  (6, '外墙外保温 聚苯板 50mm厚', 'm2'), (6, '外墙外保温 聚苯板 每增减10mm', 'm2'), (6, '外墙外保温 岩棉板 50mm厚', 'm2'),
  (6, '外墙保温 无机保温砂浆 30mm厚', 'm2'), (6, '耐碱玻纤网格布 一层', 'm2'), (6, '天棚保温 岩棉板', 'm2'),
  (6, '地面保温 挤塑聚苯板 30mm厚', 'm2');

INSERT INTO q (ch, demc, dedw) VALUES
  (7, '水泥砂浆找平层 混凝土或硬基层上 20mm', 'm2'), (7, '水泥砂浆找平层 填充材料上 20mm', 'm2'),
  (7, '水泥砂浆找平层 每增减5mm', 'm2'), (7, '细石混凝土找平层 30mm', 'm2'), (7, '细石混凝土找平层 每增减5mm', 'm2'),
  (7, '水泥砂浆楼地面 20mm', 'm2'), (7, '水泥砂浆楼地面 每增减5mm', 'm2'), (7, '细石混凝土楼地面 40mm', 'm2'),
  (7, '现浇水磨石楼地面 15mm', 'm2'), (7, '自流平楼地面 环氧', 'm2');
INSERT INTO q (ch, demc, dedw)
  SELECT 7, '地砖楼地面 周长' || p.column1 || '以内 ' || m.column1, 'm2'
  FROM (VALUES ('1200mm', 1), ('1600mm', 2), ('2400mm', 3), ('3200mm', 4)) p,
       (VALUES ('水泥砂浆粘贴', 1), ('干混砂浆粘贴', 2)) m
  ORDER BY m.column2, p.column2;
INSERT INTO q (ch, demc, dedw) VALUES
  (7, '石材楼地面 大理石', 'm2'), (7, '石材楼地面 花岗岩', 'm2'), (7, '复合木地板 悬浮铺设', 'm2'),
  (7, '实木地板 铺在木楞上', 'm2'), (7, '地毯 不固定', 'm2'), (7, '防静电活动地板', 'm2'),
  (7, '踢脚线 水泥砂浆', 'm2'), (7, '踢脚线 地砖', 'm2'), (7, '踢脚线 石材', 'm2'), (7, '踢脚线 木质', 'm2'),
  (7, '楼梯面层 水泥砂浆', 'm2'), (7, '楼梯面层 地砖', 'm2'), (7, '楼梯面层 石材', 'm2'),
  (7, '台阶面层 水泥砂浆', 'm2'), (7, '台阶面层 地砖', 'm2'), (7, '台阶面层 石材', 'm2'),
  (7, '楼地面 防滑条 铜条', 'm');

INSERT INTO q (ch, demc, dedw)
  SELECT 8, w.column1 || ' ' || s.column1 || ' ' || b.column1, 'm2'
  FROM (VALUES ('内墙面抹灰', 1), ('外墙面抹灰', 2)) w,
       (VALUES ('混合砂浆', 1), ('水泥砂浆', 2)) s,
       (VALUES ('砖墙', 1), ('混凝土墙', 2), ('加气混凝土砌块墙', 3)) b
  ORDER BY w.column2, s.column2, b.column2;
INSERT INTO q (ch, demc, dedw) VALUES
  (8, '柱面抹灰 混合砂浆 矩形混凝土柱', 'm2'), (8, '柱面抹灰 水泥砂浆 矩形混凝土柱', 'm2'), (8, '零星项目抹灰 水泥砂浆', 'm2'),
  (8, '墙面挂钢丝网', 'm2'), (8, '墙面勾缝 水泥砂浆', 'm2'), (8, '外墙面砖 周长600mm以内 灰缝5mm', 'm2'),
  (8, '外墙面砖 周长1200mm以内 灰缝5mm', 'm2'), (8, '内墙釉面砖 周长1200mm以内', 'm2'), (8, '内墙釉面砖 周长1600mm以内', 'm2'),
  (8, '石材墙面 粘贴', 'm2'), (8, '石材墙面 干挂 密缝', 'm2'), (8, '干挂石材钢骨架', 't'), (8, '块料柱面 釉面砖', 'm2'),
  (8, '墙面装饰板 木龙骨 胶合板基层', 'm2'), (8, '玻璃幕墙 隐框', 'm2'), (8, '卫生间成品隔断', 'm2');

INSERT INTO q (ch, demc, dedw) VALUES
  (9, '天棚抹灰 混合砂浆 混凝土天棚', 'm2'), (9, '天棚抹灰 水泥砂浆 混凝土天棚', 'm2'), (9, '天棚抹灰 预制板底', 'm2'),
  (9, '轻钢龙骨 不上人型 面层规格300×300mm', 'm2'), (9, '轻钢龙骨 不上人型 面层规格600×600mm', 'm2'),
  (9, '轻钢龙骨 上人型 面层规格600×600mm', 'm2'), (9, '铝合金T型龙骨 面层规格600×600mm', 'm2'),
  (9, '纸面石膏板天棚面层 安在轻钢龙骨上', 'm2'), (9, '矿棉板天棚面层 搁放在龙骨上', 'm2'),
  (9, '铝扣板天棚面层', 'm2'), (9, 'PVC板天棚面层', 'm2'), (9, '铝格栅吊顶', 'm2'), (9, '天棚检修口', '个');

INSERT INTO q (ch, demc, dedw) VALUES
  (10, '成品木门安装 平开', 'm2'), (10, '成品木门安装 带门套', '樘'), (10, '木质防火门', 'm2'),
  (10, '钢质防火门', 'm2'), (10, '钢质防盗门', 'm2'), (10, '铝合金平开门', 'm2'), (10, '铝合金推拉门', 'm2'),
  (10, '塑钢门', 'm2'), (10, '全玻地弹门', 'm2'), (10, '铝合金卷帘门', 'm2'), (10, '卷帘门电动装置', '套'),
  (10, '铝合金推拉窗', 'm2'), (10, '铝合金平开窗', 'm2'), (10, '断桥铝合金平开窗', 'm2'), (10, '塑钢推拉窗', 'm2'),
  (10, '塑钢平开窗', 'm2'), (10, '铝合金百叶窗', 'm2'), (10, '纱窗扇', 'm2'), (10, '防火窗', 'm2'),
  (10, '木门窗套', 'm2'), (10, '石材门窗套', 'm2'), (10, '石材窗台板', 'm2'), (10, '门锁安装', '把');

INSERT INTO q (ch, demc, dedw) VALUES
  (11, '木门 调和漆 底油一遍 刮腻子 调和漆两遍', 'm2'), (11, '木门 聚氨酯漆 三遍', 'm2'),
  (11, '木扶手 调和漆 两遍', 'm'), (11, '金属面 防锈漆 一遍', 't'), (11, '金属面 调和漆 两遍', 't'),
  (11, '金属构件 防火涂料 厚型', 't'), (11, '内墙面 乳胶漆 两遍', 'm2'), (11, '内墙面 乳胶漆 每增一遍', 'm2'),
  (11, '天棚面 乳胶漆 两遍', 'm2'), (11, '外墙面 弹性涂料', 'm2'), (11, '外墙面 真石漆', 'm2'),
  (11, '满刮腻子 两遍', 'm2'), (11, '满刮腻子 每增一遍', 'm2'), (11, '墙面 裱糊墙纸', 'm2'),
  (11, '墙面 仿瓷涂料 两遍', 'm2'), (11, '抹灰面 调和漆 两遍', 'm2');

INSERT INTO q (ch, demc, dedw) VALUES
  (12, '综合脚手架 檐高20m以内', 'm2'), (12, '综合脚手架 檐高30m以内', 'm2'), (12, '综合脚手架 檐高50m以内', 'm2'),
  (12, '外脚手架 钢管 双排 15m以内', 'm2'), (12, '外脚手架 钢管 双排 24m以内', 'm2'), (12, '外脚手架 钢管 双排 50m以内', 'm2'),
  (12, '里脚手架 钢管', 'm2'), (12, '满堂脚手架 基本层', 'm2'), (12, '满堂脚手架 增加层1.2m', 'm2'),
  (12, '电梯井脚手架', '座'), (12, '安全网 立挂式', 'm2'),
  (12, '复合模板 基础垫层', 'm2'), (12, '复合模板 带形基础', 'm2'), (12, '复合模板 独立基础', 'm2'),
  (12, '复合模板 矩形柱', 'm2'), (12, '复合模板 构造柱', 'm2'), (12, '复合模板 矩形梁', 'm2'), (12, '复合模板 圈梁', 'm2'),
  (12, '复合模板 直形墙', 'm2'), (12, '复合模板 有梁板', 'm2'), (12, '复合模板 楼梯', 'm2'),
  (12, '垂直运输 檐高20m以内', 'm2'), (12, '垂直运输 檐高30m以内', 'm2'), (12, '垂直运输 檐高50m以内', 'm2'),
  (12, '塔式起重机进出场及安拆', '台次'), (12, '履带式挖掘机进出场', '台次'), (12, '轻型井点降水 安装拆除', '根'),
  (12, '轻型井点降水 使用', '套·天');

INSERT INTO de (deid, debh, demc, dedw)
  SELECT printf('%06d', n), ch || '-' || (n - (SELECT min(n) FROM q AS f WHERE f.ch = q.ch) + 1), demc, dedw
  FROM q ORDER BY n;
-- Initials only (no blanks or symbols), as typed in the library search.
UPDATE de SET desx = pycode(demc, 0);

INSERT INTO list (id, parent, serialno, mc, first, count)
  SELECT c.column1, 0, c.column2, c.column3, (SELECT printf('%06d', min(n)) FROM q WHERE q.ch = c.column1),
         (SELECT count(*) FROM q WHERE q.ch = c.column1)
  FROM (VALUES (1, '一', '土石方工程'), (2, '二', '地基处理及桩基工程'), (3, '三', '砌筑工程'),
               (4, '四', '混凝土及钢筋混凝土工程'), (5, '五', '屋面及防水工程'), (6, '六', '保温、隔热工程'),
               (7, '七', '楼地面装饰工程'), (8, '八', '墙、柱面装饰工程'), (9, '九', '天棚工程'),
               (10, '十', '门窗工程'), (11, '十一', '油漆、涂料、裱糊工程'), (12, '十二', '措施项目')) c;

-- Material contents of masonry and concrete quotas (per unit of the quota).
INSERT INTO HL (deid, CLID, CLBZ1)
  SELECT printf('%06d', n), '04130001', 5.32 FROM q WHERE ch = 3 AND demc LIKE '%砖%' AND dedw = 'm3';
INSERT INTO HL (deid, CLID, CLBZ1)
  SELECT printf('%06d', n), '80010001', 0.236 FROM q WHERE ch = 3 AND demc LIKE '%砖%' AND dedw = 'm3';
INSERT INTO HL (deid, CLID, CLBZ1)
  SELECT printf('%06d', n), '80210001', 1.01 FROM q WHERE ch = 4 AND demc LIKE '现浇混凝土%' AND dedw = 'm3';
INSERT INTO HL (deid, CLID, CLBZ1)
  SELECT printf('%06d', n), '34110001', 0.5 FROM q WHERE ch = 4 AND demc LIKE '现浇混凝土%';
INSERT INTO HL (deid, CLID, CLBZ1)
  SELECT printf('%06d', n), '01010001', 1.025 FROM q WHERE ch = 4 AND dedw = 't';
