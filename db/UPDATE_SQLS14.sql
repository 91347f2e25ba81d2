/* Orvan Planner: schema step to version 14. Task index for the task views. */
/* The upgrading client puts its CONNECT statement before the first line. */
SET SQL DIALECT 3;
SET NAMES NONE;
SET AUTODDL ON;

DROP INDEX TASKS_IDX1;
COMMIT;
CREATE DESCENDING INDEX TASKS_IDX1 ON TASKS (IS_DELETE, TASK_TYPE, ID_STATUS);
COMMIT;

UPDATE DB_PROP SET DATA = '14' WHERE NAME = 'meta_version';
COMMIT;
