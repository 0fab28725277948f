; Upgrade records of the MarluneService database (SQLite statements).
; [UpdateRecordNUM] RecordNUM gives the number of records; each record
; [RecordN] names the schema version it produces (DBVersion, yyyymmdd), the
; number of its statements (SQLNUM) and the statements SQL1 ... SQLn, each a
; single SQLite statement on one line. A record runs once, when the stored
; version is below its DBVersion and its DBVersion is not above the version
; the service expects; after all its statements succeed the stored version
; becomes its DBVersion.

[UpdateRecordNUM]
RecordNUM=2

[Record1]
DBVersion=20101110
SQLNUM=4
SQL1=CREATE TABLE IF NOT EXISTS log_device (ID TEXT COLLATE NOCASE DEFAULT '' PRIMARY KEY, RemoteHostID TEXT COLLATE NOCASE DEFAULT '', LogDateTime TEXT COLLATE NOCASE DEFAULT '', OldStatus TEXT COLLATE NOCASE DEFAULT '', NewStatus TEXT COLLATE NOCASE DEFAULT '', MaintainContext TEXT COLLATE NOCASE DEFAULT '')
SQL2=CREATE TABLE IF NOT EXISTS tmp_SoftServer (IP TEXT COLLATE NOCASE DEFAULT '', SoftServerKind TEXT COLLATE NOCASE DEFAULT '', PluginsKind TEXT COLLATE NOCASE DEFAULT '', Port TEXT COLLATE NOCASE DEFAULT '', DriverInfo TEXT COLLATE NOCASE DEFAULT '', RTime TEXT COLLATE NOCASE DEFAULT '')
SQL3=CREATE INDEX IF NOT EXISTS IX_VideoFile_StartTime ON VideoFile (StartTime)
SQL4=CREATE INDEX IF NOT EXISTS IX_log_dvralarminfo_AlarmDateTime ON log_dvralarminfo (AlarmDateTime)

; Recorders keep their number of alarm outputs.
[Record2]
DBVersion=20261217
SQLNUM=1
SQL1=ALTER TABLE RemoteHost ADD COLUMN AlarmChannelCount TEXT COLLATE NOCASE DEFAULT ''
