#pragma once

// Set-up shared by the benchmarks over a large task database: one statement that fills
// folders with tasks and adds resources that are users, run by the engine in one go.
#include <QString>

namespace OvBenchTaskData {

// Folders "Folder i" under the root, each with tasksPerFolder tasks "Task i-j" (first status,
// due dates spread over 60 days, priorities over the six levels), then resources "Person i"
// that are users, in 20 departments "Dept k".
inline QString fillSql(int folders, int tasksPerFolder, int resources)
{
    return QStringLiteral(
               "execute block as "
               "declare i integer = 0; declare j integer; declare root bigint; declare folder bigint; "
               "declare st bigint; "
               "begin "
               "  select id_root from GET_ROOTTASK_ID into :root; "
               "  select first 1 id from statuses order by follow into :st; "
               "  while (i < %1) do begin "
               "    insert into tasks (name, id_parent, id_owner, task_type) "
               "      values ('Folder ' || :i, :root, 2, 1) returning id into :folder; "
               "    j = 0; "
               "    while (j < %2) do begin "
               "      insert into tasks (id_parent, name, due_date, complete, id_owner, id_status, "
               "          task_type, is_have_duedate, priority, estimated_time, actual_time) "
               "        values (:folder, 'Task ' || :i || '-' || :j, "
               "          dateadd(mod(:j, 60) day to timestamp '2024-03-01 09:30:00'), mod(:j, 101), 2, "
               ":st, "
               "          2, 1, 100 + 100 * mod(:j, 6), 1.5, 0.5); "
               "      j = j + 1; "
               "    end "
               "    i = i + 1; "
               "  end "
               "  i = 0; "
               "  while (i < %3) do begin "
               "    insert into resources (name, email, is_user, is_resource, department, jobtitle, "
               "        is_admin, is_delete) "
               "      values ('Person ' || :i, 'p' || :i || '@example.org', 1, 1, 'Dept ' || mod(:i, 20), "
               "        'Engineer', 0, 0); "
               "    i = i + 1; "
               "  end "
               "end")
        .arg(folders)
        .arg(tasksPerFolder)
        .arg(resources);
}

} // namespace OvBenchTaskData
