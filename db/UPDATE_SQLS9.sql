/* Orvan Planner: schema step to version 9. Notification kind for comments. */
/* The upgrading client puts its CONNECT statement before the first line. */
SET SQL DIALECT 3;
SET NAMES NONE;
SET AUTODDL ON;

INSERT INTO EVENT_TYPES (NAME, TASK_LOG_FN) VALUES ('Task (Change "Comments")', 'comment');

COMMIT;

UPDATE DB_PROP SET DATA = '9' WHERE NAME = 'meta_version';
COMMIT;
