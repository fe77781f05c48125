<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>DKFileDockPage</name>
    <message>
        <source>文件管理</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>加工文件</source>
        <translation>Work files</translation>
    </message>
    <message>
        <source>参数文件</source>
        <translation>Parameter files</translation>
    </message>
    <message>
        <source>主板升级文件</source>
        <translation>Main-board upgrades</translation>
    </message>
    <message>
        <source>界面升级文件</source>
        <translation>Interface upgrades</translation>
    </message>
    <message>
        <source>设备开关机记录</source>
        <translation>Machine on/off record</translation>
    </message>
    <message>
        <source>设备加工日志</source>
        <translation>Machine processing log</translation>
    </message>
    <message>
        <source>报警信息</source>
        <translation>Alarm log</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>全部开始</source>
        <translation>Start all</translation>
    </message>
    <message>
        <source>全部暂停</source>
        <translation>Pause all</translation>
    </message>
    <message>
        <source>全部删除</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>未选择时开始全部传输任务</source>
        <translation>Starts every transfer when none is selected</translation>
    </message>
    <message>
        <source>未选择时暂停全部任务</source>
        <translation>Pauses every transfer when none is selected</translation>
    </message>
    <message>
        <source>未选择时删除全部任务</source>
        <translation>Deletes every transfer when none is selected</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>执行</source>
        <translation>Execute</translation>
    </message>
    <message>
        <source>获取文件</source>
        <translation>Fetch files</translation>
    </message>
    <message>
        <source>发送文件</source>
        <translation>Send files</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>设备文件互传</source>
        <translation>Exchange between machines</translation>
    </message>
    <message>
        <source>传输共享文件</source>
        <translation>Send shared files</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>传输类型</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>速率</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>当前传输(%1)</source>
        <translation>Transferring (%1)</translation>
    </message>
    <message>
        <source>已完成(%1)</source>
        <translation>Finished (%1)</translation>
    </message>
    <message>
        <source>失败(%1)</source>
        <translation>Failed (%1)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请选择要操作的设备机器</source>
        <translation>Please select a machine first</translation>
    </message>
    <message>
        <source>当前设备机器未连接到服务器</source>
        <translation>The selected machine is not connected to the server</translation>
    </message>
    <message>
        <source>获取文件列表....</source>
        <translation>Loading the file list....</translation>
    </message>
    <message>
        <source>请勿选择多个文件</source>
        <translation>Please select only one file</translation>
    </message>
    <message>
        <source>请选择要重命名的文件</source>
        <translation>Please select the file to rename</translation>
    </message>
    <message>
        <source>文件名不能为空、"."或".."，也不能含有 / \ 或控制字符</source>
        <translation>A file name cannot be empty, "." or "..", nor contain / \ or control characters</translation>
    </message>
    <message>
        <source>重命名文件</source>
        <translation>Renaming file</translation>
    </message>
    <message>
        <source>重命名结果</source>
        <translation>Rename result</translation>
    </message>
    <message>
        <source>重命名失败，文件名为%1</source>
        <translation>Rename failed; the file is still named %1</translation>
    </message>
    <message>
        <source>请选择要执行的文件</source>
        <translation>Please select the file to execute</translation>
    </message>
    <message>
        <source>加工文件无法被执行, 执行操作仅支持参数文件、升级文件</source>
        <translation>Work files cannot be executed; only parameter and upgrade files can</translation>
    </message>
    <message>
        <source>执行文件</source>
        <translation>Executing file</translation>
    </message>
    <message>
        <source>执行结果</source>
        <translation>Execute result</translation>
    </message>
    <message>
        <source>执行成功,请在设备上查看并确认</source>
        <translation>Executed; please check and confirm on the machine</translation>
    </message>
    <message>
        <source>文件未执行</source>
        <translation>The file was not executed</translation>
    </message>
    <message>
        <source>请选择要删除的文件</source>
        <translation>Please select the files to delete</translation>
    </message>
    <message>
        <source>是否要删除该文件</source>
        <translation>Delete the selected files?</translation>
    </message>
    <message>
        <source>删除文件</source>
        <translation>Deleting files</translation>
    </message>
    <message>
        <source>等待删除结果</source>
        <translation>Waiting for the result</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Delete failed</translation>
    </message>
    <message>
        <source>文件删除失败!</source>
        <translation>The files could not be deleted!</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>获取</source>
        <translation>Fetch</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>重传</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>提示信息</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请选择要获取的文件</source>
        <translation>Please select the files to fetch</translation>
    </message>
    <message>
        <source>保存为</source>
        <translation>Save to</translation>
    </message>
    <message>
        <source>选择单个或多个文件发送</source>
        <translation>Choose one or more files to send</translation>
    </message>
    <message>
        <source>存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>以下文件已存在，是否覆盖?
%1</source>
        <translation>These files exist already. Replace them?
%1</translation>
    </message>
    <message>
        <source>共享文件目录</source>
        <translation>Shared files</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>请选择要发送的文件</source>
        <translation>Please select the files to send</translation>
    </message>
    <message>
        <source>从头重传</source>
        <translation>Restarting</translation>
    </message>
    <message>
        <source>目标文件夹无法写入</source>
        <translation>Folder not writable</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>设备上的文件已改变</source>
        <translation>Changed on the machine</translation>
    </message>
    <message>
        <source>校验不一致</source>
        <translation>Checksum mismatch</translation>
    </message>
    <message>
        <source>与设备的连接已断开</source>
        <translation>Connection lost</translation>
    </message>
    <message>
        <source>本地文件无法读取</source>
        <translation>Local file unreadable</translation>
    </message>
    <message>
        <source>设备拒绝了传输</source>
        <translation>Refused by the machine</translation>
    </message>
    <message>
        <source>失败原因：%1</source>
        <translation>Failed because: %1</translation>
    </message>
    <message>
        <source>文件超过 %1 MB</source>
        <translation>File larger than %1 MB</translation>
    </message>
    <message>
        <source>文件超过 %1 MB，无法发送：
%2</source>
        <translation>Files larger than %1 MB cannot be sent:
%2</translation>
    </message>
    <message>
        <source>文件名过长：最多 %1 个字符，输入了 %2 个</source>
        <translation>The file name is too long: at most %1 characters, %2 were typed</translation>
    </message>
</context>
<context>
    <name>DKGroupManagementDlg</name>
    <message>
        <source>分组 %1 已不存在</source>
        <translation>Group %1 no longer exists</translation>
    </message>
    <message>
        <source>分组 %1 已被修改，请重新排序</source>
        <translation>Group %1 has changed; please sort it again</translation>
    </message>
    <message>
        <source>设备 %1 已不存在</source>
        <translation>Machine %1 no longer exists</translation>
    </message>
    <message>
        <source>分组管理</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>当前所选项：</source>
        <translation>Selected:</translation>
    </message>
    <message>
        <source>新建分组</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>修改分组名</source>
        <translation>Rename group</translation>
    </message>
    <message>
        <source>删除分组</source>
        <translation>Delete group</translation>
    </message>
    <message>
        <source>分组排序</source>
        <translation>Sort groups</translation>
    </message>
    <message>
        <source>用户列表</source>
        <translation>Users</translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation>Machines</translation>
    </message>
    <message>
        <source>操作员列表</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>注意：</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>  1.管理员拥有分组管理的全部功能。</source>
        <translation>  1. Administrators may use every group function.</translation>
    </message>
    <message>
        <source>  2.双击 用户名 栏下的账号或 昵称 栏，可进行编辑修改用户账号。</source>
        <translation>  2. Double-click an account or a nickname to edit the account.</translation>
    </message>
    <message>
        <source>  3.密码 栏下的“显示”勾选可显示对应账号的密码，也可进行密码修改编辑。</source>
        <translation>  3. Tick "Show" in the password column to see the password; it can be edited too.</translation>
    </message>
    <message>
        <source>新建用户</source>
        <translation>New user</translation>
    </message>
    <message>
        <source>删除用户</source>
        <translation>Delete users</translation>
    </message>
    <message>
        <source>添加用户到当前组</source>
        <translation>Add users to this group</translation>
    </message>
    <message>
        <source>移动到其他分组</source>
        <translation>Move to another group</translation>
    </message>
    <message>
        <source>加载全部用户</source>
        <translation>All users</translation>
    </message>
    <message>
        <source>昵称</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>账号</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>分组权限</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>数据统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>日志统计</source>
        <translation>Logs</translation>
    </message>
    <message>
        <source>文件管理</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>远程监控</source>
        <translation>Remote</translation>
    </message>
    <message>
        <source>OEE 编辑</source>
        <translation>OEE edit</translation>
    </message>
    <message>
        <source>OEE 读取</source>
        <translation>OEE read</translation>
    </message>
    <message>
        <source>设备权限</source>
        <translation>Machine rights</translation>
    </message>
    <message>
        <source>  1.若要使用排序功能，请先在左侧选择分组，然后再对分组内的设备进行排序，通过选择设备后进行上移、下移操作</source>
        <translation>  1. To sort, choose a group on the left, select a machine and move it up or down,</translation>
    </message>
    <message>
        <source>      最后点击保存.</source>
        <translation>      then press Save.</translation>
    </message>
    <message>
        <source>2.双击表中的 设备名称栏，可对设备修改别名，前提：当前设备必须在线。</source>
        <translation>2. Double-click a machine name to rename the machine; it must be online.</translation>
    </message>
    <message>
        <source>加载全部设备</source>
        <translation>All machines</translation>
    </message>
    <message>
        <source>添加设备到当前组</source>
        <translation>Add machines to this group</translation>
    </message>
    <message>
        <source>删除设备</source>
        <translation>Delete machines</translation>
    </message>
    <message>
        <source>搜索设备名称</source>
        <translation>Search machine names</translation>
    </message>
    <message>
        <source>搜索下一个</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>从头搜索</source>
        <translation>Find from top</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>设备地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>IP地址</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>  1.用户名为用户在屏上输入用于登录的字符串，在软件中无法修改，仅可修改昵称。</source>
        <translation>  1. The user name is what the operator types on the screen; only the nickname can be changed here.</translation>
    </message>
    <message>
        <source>  2.相关设备表示该用户在对应设备登录过，当相关设备项为空时，表示该用户暂无在任何设备中加工。</source>
        <translation>  2. Machines listed are those the operator logged in on; none means the operator has not worked yet.</translation>
    </message>
    <message>
        <source>  3.双击表格中的昵称列，可对昵称进行编辑修改。</source>
        <translation>  3. Double-click a nickname to edit it.</translation>
    </message>
    <message>
        <source>新建操作员</source>
        <translation>New operator</translation>
    </message>
    <message>
        <source>删除操作员</source>
        <translation>Delete operators</translation>
    </message>
    <message>
        <source>添加操作员到当前组</source>
        <translation>Add operators to this group</translation>
    </message>
    <message>
        <source>加载全部操作员</source>
        <translation>All operators</translation>
    </message>
    <message>
        <source>导出操作员列表</source>
        <translation>Export operators</translation>
    </message>
    <message>
        <source>导入操作员列表</source>
        <translation>Import operators</translation>
    </message>
    <message>
        <source>搜索昵称</source>
        <translation>Search nicknames</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>限制登录</source>
        <translation>Login limited</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>显示:</source>
        <translation>Show:</translation>
    </message>
    <message>
        <source>选择分组</source>
        <translation>Groups...</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>添加成功</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation>Renamed</translation>
    </message>
    <message>
        <source>修改失败</source>
        <translation>Rename failed</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>排序成功</source>
        <translation>Order saved</translation>
    </message>
    <message>
        <source>更新成功</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>更新失败</source>
        <translation>Update failed</translation>
    </message>
    <message>
        <source>新增分组</source>
        <translation>Adding the group</translation>
    </message>
    <message>
        <source>正在同步至数据中...</source>
        <translation>Saving the order...</translation>
    </message>
    <message>
        <source>删除 %1 以及其下的所有内容?</source>
        <translation>Delete %1 and everything in it?</translation>
    </message>
    <message>
        <source>正在删除分组</source>
        <translation>Deleting the group</translation>
    </message>
    <message>
        <source>请选择要移动的用户</source>
        <translation>Please select the users to move</translation>
    </message>
    <message>
        <source>请选择要移动的设备</source>
        <translation>Please select the machines to move</translation>
    </message>
    <message>
        <source>请选择要移动的操作员</source>
        <translation>Please select the operators to move</translation>
    </message>
    <message>
        <source>%1 已经登录并产生数据，无法删除</source>
        <translation>%1 has logged in and has data; it cannot be deleted</translation>
    </message>
    <message>
        <source>请选择要删除的项</source>
        <translation>Please select what to delete</translation>
    </message>
    <message>
        <source>确认删除?</source>
        <translation>Delete?</translation>
    </message>
    <message>
        <source>正在删除...</source>
        <translation>Deleting...</translation>
    </message>
    <message>
        <source>删除%1</source>
        <translation>Delete: %1</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>done</translation>
    </message>
    <message>
        <source>失败</source>
        <comment>title</comment>
        <translation>Failed</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>是否要保存并更新到数据?</source>
        <translation>Save the new order?</translation>
    </message>
    <message>
        <source>正在更新数据库</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>添加用户</source>
        <translation>New user</translation>
    </message>
    <message>
        <source>等待结果.....</source>
        <translation>Waiting for the answer.....</translation>
    </message>
    <message>
        <source>添加%1</source>
        <translation>Add: %1</translation>
    </message>
    <message>
        <source>更新%1</source>
        <translation>Update: %1</translation>
    </message>
    <message>
        <source>正在新增操作员....</source>
        <translation>Adding the operator....</translation>
    </message>
    <message>
        <source>新增操作员%1</source>
        <translation>New operator: %1</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>若当前所选分组不为空, 则将导入到指定分组;
若当前所选分组为空,则导入到最后一个分组 %1 中.</source>
        <translation>With a group selected the operators go into it;
without one they go into the last group, %1.</translation>
    </message>
    <message>
        <source>选择文件导入</source>
        <translation>Choose the file to import</translation>
    </message>
    <message>
        <source>正在导入……</source>
        <translation>Importing...</translation>
    </message>
    <message>
        <source>文件无法导入</source>
        <translation>The file cannot be imported</translation>
    </message>
    <message>
        <source>文件为空</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>第%1行格式错误</source>
        <translation>Row %1 is not in the expected form</translation>
    </message>
    <message>
        <source>导入文件%1</source>
        <translation>Import: %1</translation>
    </message>
    <message>
        <source>存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>正在导出……</source>
        <translation>Exporting...</translation>
    </message>
    <message>
        <source>文件无法导出</source>
        <translation>The file cannot be exported</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>文件已经导出，是否马上打开?</source>
        <translation>The file was exported. Open it now?</translation>
    </message>
    <message>
        <source>第%1行不是操作员列表的表头：应依次为 %2、%3、%4</source>
        <translation>Row %1 is not the header of an operator list: it should read %2, %3, %4</translation>
    </message>
    <message>
        <source>第%1行格式错误：%2</source>
        <translation>Row %1 is not in the expected form: %2</translation>
    </message>
    <message>
        <source>第%1行 %2</source>
        <translation>Row %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n 行的操作员已存在，未导入任何操作员：</source>
        <translation>
            <numerusform>%n row names an operator who exists already; no operator was imported:</numerusform>
            <numerusform>%n rows name operators who exist already; no operator was imported:</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DKProgressBar</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DKRemotePage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>远程监控</source>
        <translation>Remote view</translation>
    </message>
    <message>
        <source>远程控制</source>
        <translation>Remote control</translation>
    </message>
    <message>
        <source>关闭监控</source>
        <translation>Close view</translation>
    </message>
    <message>
        <source>正在获取设备……</source>
        <translation>Connecting to the machine……</translation>
    </message>
    <message>
        <source>设备的画面为 %1×%2 像素，超过可显示的 %3×%3 像素，无法显示</source>
        <translation>The machine's screen is %1×%2 pixels, more than the %3×%3 that can be shown: it cannot be displayed</translation>
    </message>
</context>
<context>
    <name>DKSwitchBtn</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>GroupManagementEditDlg</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>管理员：</source>
        <translation>Administrator:</translation>
    </message>
    <message>
        <source>限制登录：</source>
        <translation>Limit login:</translation>
    </message>
    <message>
        <source>一级分组名：</source>
        <translation>Level-1 group:</translation>
    </message>
    <message>
        <source>二级分组名：</source>
        <translation>Level-2 group:</translation>
    </message>
    <message>
        <source>新建分组</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>输入或选择分组</source>
        <translation>Enter or choose a group</translation>
    </message>
    <message>
        <source>编辑分组</source>
        <translation>Edit group</translation>
    </message>
    <message>
        <source>分组信息</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>编辑设备</source>
        <translation>Edit machine</translation>
    </message>
    <message>
        <source>设备信息</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>设备名：</source>
        <translation>Machine name:</translation>
    </message>
    <message>
        <source>设备地址：</source>
        <translation>Machine address:</translation>
    </message>
    <message>
        <source>新建用户</source>
        <translation>New user</translation>
    </message>
    <message>
        <source>输入信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>账号：</source>
        <translation>Account:</translation>
    </message>
    <message>
        <source>昵称：</source>
        <translation>Nickname:</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>编辑用户</source>
        <translation>Edit user</translation>
    </message>
    <message>
        <source>用户信息</source>
        <translation>User</translation>
    </message>
    <message>
        <source>新建操作员</source>
        <translation>New operator</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>编辑操作员</source>
        <translation>Edit operator</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>已经存在%1分组</source>
        <translation>The group %1 exists already</translation>
    </message>
    <message>
        <source>不存在%1分组</source>
        <translation>There is no group %1</translation>
    </message>
    <message>
        <source>%1-%2</source>
        <translation>%1-%2</translation>
    </message>
    <message>
        <source>一级分组不能为空</source>
        <translation>The level-1 group must not be empty</translation>
    </message>
    <message>
        <source>二级分组不能为空</source>
        <translation>The level-2 group must not be empty</translation>
    </message>
    <message>
        <source>账号不能为空</source>
        <translation>The account must not be empty</translation>
    </message>
    <message>
        <source>该用户已存在，请重新输入</source>
        <translation>This user exists already, please enter another</translation>
    </message>
    <message>
        <source>昵称不能为空</source>
        <translation>The nickname must not be empty</translation>
    </message>
    <message>
        <source>密码不能为空</source>
        <translation>The password must not be empty</translation>
    </message>
    <message>
        <source>一级分组名不能为空</source>
        <translation>The level-1 group name must not be empty</translation>
    </message>
    <message>
        <source>二级分组名不能为空</source>
        <translation>The level-2 group name must not be empty</translation>
    </message>
    <message>
        <source>未作修改</source>
        <translation>Nothing was changed</translation>
    </message>
    <message>
        <source>用户名不能为空，请重新输入</source>
        <translation>The user name must not be empty, please enter one</translation>
    </message>
    <message>
        <source>用户昵称不能为空</source>
        <translation>The nickname must not be empty</translation>
    </message>
    <message>
        <source>设备名不能为空</source>
        <translation>The machine name must not be empty</translation>
    </message>
    <message>
        <source>账号首尾不能有空格，也不能含有控制字符</source>
        <translation>An account may not begin or end with a space, nor contain control characters</translation>
    </message>
    <message>
        <source>用户名首尾不能有空格，也不能含有控制字符</source>
        <translation>A user name may not begin or end with a space, nor contain control characters</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>无法连接服务器,账号或密码错误。</source>
        <translation>Cannot connect to the server: wrong account or password.</translation>
    </message>
    <message>
        <source>该账号在其他地方进行登录</source>
        <translation>This account has logged in somewhere else.</translation>
    </message>
    <message>
        <source>用户权限变化</source>
        <translation>The user's rights have changed.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>连接服务器失败。</source>
        <translation>Connecting to the server failed.</translation>
    </message>
    <message>
        <source>无法连接服务器, %1秒后自动重连。</source>
        <translation>Cannot connect to the server; retrying in %1 s.</translation>
    </message>
    <message>
        <source>正在重连……</source>
        <translation>Reconnecting…</translation>
    </message>
</context>
<context>
    <name>QDealCenter</name>
    <message>
        <source>编辑非计划停机项</source>
        <translation>Editing unplanned stop items</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>删除设备失败。</source>
        <translation>Deleting the machines failed.</translation>
    </message>
    <message>
        <source>删除用户失败。</source>
        <translation>Deleting the users failed.</translation>
    </message>
    <message>
        <source>用户移至其他分组失败。</source>
        <translation>Moving the users to another group failed.</translation>
    </message>
    <message>
        <source>编辑用户失败。</source>
        <translation>Editing the user failed.</translation>
    </message>
    <message>
        <source>更新用户权限失败。</source>
        <translation>Updating the user's rights failed.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>[超级管理员]</source>
        <translation>[Super administrator]</translation>
    </message>
    <message>
        <source>[管理员]</source>
        <translation>[Administrator]</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>端口 %1
进程 %2
路径 %3
命令行 %4</source>
        <translation>Port %1
Process %2
Path %3
Command line %4</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZVCustomTitle</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ZVCustomTreeView</name>
    <message>
        <source>[在线]</source>
        <translation>[Online]</translation>
    </message>
    <message>
        <source>[工作]</source>
        <translation>[Working]</translation>
    </message>
    <message>
        <source>[异常]</source>
        <translation>[Abnormal]</translation>
    </message>
    <message>
        <source>[离线]</source>
        <translation>[Offline]</translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation>Machines</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>自动排序</source>
        <translation>Sort automatically</translation>
    </message>
    <message>
        <source>显示设备地址</source>
        <translation>Show machine address</translation>
    </message>
</context>
<context>
    <name>ZVDateTimeWidget</name>
    <message>
        <source>prev</source>
        <translation>prev</translation>
    </message>
    <message>
        <source>month</source>
        <translation>month</translation>
    </message>
    <message>
        <source>year</source>
        <translation>year</translation>
    </message>
    <message>
        <source>今日</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>today</source>
        <translation>today</translation>
    </message>
    <message>
        <source>next</source>
        <translation>next</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>weekend</source>
        <translation>weekend</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>workday</source>
        <translation>workday</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tu</translation>
    </message>
    <message>
        <source>三</source>
        <translation>We</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Th</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>confirm</translation>
    </message>
</context>
<context>
    <name>ZVDockTitle</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ZVFramelessDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
</context>
<context>
    <name>ZVFramelessWidget</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ZVItemSelectDlg</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>设备选择对话框</source>
        <translation>Select machines</translation>
    </message>
    <message>
        <source>选择需要添加的设备</source>
        <translation>Machines to add</translation>
    </message>
    <message>
        <source>已添加的设备</source>
        <translation>Added machines</translation>
    </message>
    <message>
        <source>用户选择对话框</source>
        <translation>Select users</translation>
    </message>
    <message>
        <source>选择需要添加的用户</source>
        <translation>Users to add</translation>
    </message>
    <message>
        <source>已添加的用户</source>
        <translation>Added users</translation>
    </message>
    <message>
        <source>操作员选择对话框</source>
        <translation>Select operators</translation>
    </message>
    <message>
        <source>选择需要添加的操作员</source>
        <translation>Operators to add</translation>
    </message>
    <message>
        <source>已添加的操作员</source>
        <translation>Added operators</translation>
    </message>
    <message>
        <source>请选择需要添加的设备</source>
        <translation>Please choose the machines to add</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>取消已选</source>
        <translation>Clear selection</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ZVLogPage</name>
    <message>
        <source>日志统计</source>
        <translation>Logs</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ZVMacDataPage</name>
    <message>
        <source>数据统计</source>
        <translation>Machine data</translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation>MainWindow</translation>
    </message>
</context>
<context>
    <name>ZVMacPermissionUserItemPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>设置全部权限</source>
        <translation>Set all rights</translation>
    </message>
    <message>
        <source>权限置反</source>
        <translation>Invert rights</translation>
    </message>
    <message>
        <source>取消全部权限</source>
        <translation>Clear all rights</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>查看状态</source>
        <translation>View state</translation>
    </message>
    <message>
        <source>文件传输读</source>
        <translation>File transfer read</translation>
    </message>
    <message>
        <source>文件传输写</source>
        <translation>File transfer write</translation>
    </message>
    <message>
        <source>文件查看</source>
        <translation>File view</translation>
    </message>
    <message>
        <source>文件修改</source>
        <translation>File modify</translation>
    </message>
    <message>
        <source>文件删除</source>
        <translation>File delete</translation>
    </message>
    <message>
        <source>文件执行</source>
        <translation>File execute</translation>
    </message>
    <message>
        <source>同步资源</source>
        <translation>Sync resources</translation>
    </message>
    <message>
        <source>日志查看</source>
        <translation>Log view</translation>
    </message>
    <message>
        <source>日志管理</source>
        <translation>Log management</translation>
    </message>
    <message>
        <source>远程监控</source>
        <translation>Remote monitoring</translation>
    </message>
    <message>
        <source>远程控制</source>
        <translation>Remote control</translation>
    </message>
    <message>
        <source>系统升级</source>
        <translation>System upgrade</translation>
    </message>
    <message>
        <source>系统写入</source>
        <translation>System write</translation>
    </message>
    <message>
        <source>普通消息</source>
        <translation>Normal messages</translation>
    </message>
    <message>
        <source>状态消息</source>
        <translation>State messages</translation>
    </message>
    <message>
        <source>报警消息</source>
        <translation>Alarm messages</translation>
    </message>
    <message>
        <source>调试消息</source>
        <translation>Debug messages</translation>
    </message>
    <message>
        <source>指令消息</source>
        <translation>Command messages</translation>
    </message>
    <message>
        <source>请输入手机号码</source>
        <translation>Enter the mobile number</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>权限账号不能为空!</source>
        <translation>The rights account must not be empty!</translation>
    </message>
    <message>
        <source>权限账号需为11位, 请重新输入。</source>
        <translation>The rights account must have 11 digits; enter it again.</translation>
    </message>
    <message>
        <source>未修改!</source>
        <translation>Nothing changed!</translation>
    </message>
</context>
<context>
    <name>ZVMacPlanDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>搜索下一个</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>从头搜索</source>
        <translation>Find from the start</translation>
    </message>
    <message>
        <source>设置全部</source>
        <translation>Set all</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Machine name</translation>
    </message>
    <message>
        <source>计划数</source>
        <translation>Planned count</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ZVPermissionDataModel</name>
    <message>
        <source>用户</source>
        <translation>User</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>权限</source>
        <translation>Rights</translation>
    </message>
</context>
<context>
    <name>ZVPermissionPage</name>
    <message>
        <source>设备权限管理</source>
        <translation>Machine rights management</translation>
    </message>
    <message>
        <source>单选</source>
        <translation>Single</translation>
    </message>
    <message>
        <source>多选</source>
        <translation>Multiple</translation>
    </message>
    <message>
        <source>选择在线设备</source>
        <translation>Choose online machines</translation>
    </message>
    <message>
        <source>添加用户权限</source>
        <translation>Add user rights</translation>
    </message>
    <message>
        <source>编辑用户权限</source>
        <translation>Edit user rights</translation>
    </message>
    <message>
        <source>删除用户权限</source>
        <translation>Delete user rights</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>User</translation>
    </message>
    <message>
        <source>权限</source>
        <translation>Rights</translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation>Partial match</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>过滤</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>用户优先</source>
        <translation>User first</translation>
    </message>
    <message>
        <source>清空选择</source>
        <translation>Clear selection</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Adding</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Deleting</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请选择要添加用户权限的设备。</source>
        <translation>Choose the machines to add user rights to.</translation>
    </message>
    <message>
        <source>该用户已存在，请重新选择。</source>
        <translation>The user already exists; choose again.</translation>
    </message>
    <message>
        <source>请选择要编辑的用户权限。</source>
        <translation>Choose the user rights to edit.</translation>
    </message>
    <message>
        <source>请选择要删除的用户权限。</source>
        <translation>Choose the user rights to delete.</translation>
    </message>
    <message>
        <source>是否要删除当前选择的用户权限?</source>
        <translation>Delete the selected user rights?</translation>
    </message>
    <message>
        <source>%1用户权限失败。</source>
        <translation>%1 user rights failed.</translation>
    </message>
    <message>
        <source>%1 %2用户权限失败。</source>
        <translation>%1: %2 user rights failed.</translation>
    </message>
    <message>
        <source>%1用户权限成功。</source>
        <translation>%1 user rights succeeded.</translation>
    </message>
</context>
<context>
    <name>ZVStatisticPage</name>
    <message>
        <source>设备统计面板</source>
        <translation>Machine statistics panel</translation>
    </message>
    <message>
        <source>统计面板</source>
        <translation>Statistics panel</translation>
    </message>
</context>
<context>
    <name>ZVTimeEdit</name>
    <message>
        <source>HH:mm(例如12:00)</source>
        <translation>HH:mm (e.g. 12:00)</translation>
    </message>
</context>
<context>
    <name>ZVTimeWidget</name>
    <message>
        <source>小时</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>confirm</translation>
    </message>
</context>
<context>
    <name>ZVloTShowModule</name>
    <message>
        <source>数据统计</source>
        <translation>Machine data</translation>
    </message>
    <message>
        <source>日志统计</source>
        <translation>Logs</translation>
    </message>
    <message>
        <source>文件管理</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>群发文件</source>
        <translation>Send to machines</translation>
    </message>
    <message>
        <source>远程监控</source>
        <translation>Remote view</translation>
    </message>
    <message>
        <source>统计面板</source>
        <translation>Statistics panel</translation>
    </message>
    <message>
        <source>分组管理</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>OEE</source>
        <translation>OEE</translation>
    </message>
    <message>
        <source>车间管理</source>
        <translation>Workshop</translation>
    </message>
    <message>
        <source>设备权限</source>
        <translation>Machine rights</translation>
    </message>
    <message>
        <source>获取更新</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>切换语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>注销</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>尚未翻译成这种语言</source>
        <translation>Not translated into this language yet</translation>
    </message>
</context>
<context>
    <name>userLoginDlg</name>
    <message>
        <source>Zorvan局域网客户端V%1</source>
        <translation>Zorvan LAN client V%1</translation>
    </message>
    <message>
        <source>服务器名称/地址:</source>
        <translation>Server name/address:</translation>
    </message>
    <message>
        <source>账号:</source>
        <translation>Account:</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>自动登录</source>
        <translation>Log in automatically</translation>
    </message>
    <message>
        <source>记住密码</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>输入不能为空</source>
        <translation>Please fill in every field.</translation>
    </message>
    <message>
        <source>服务器地址无效</source>
        <translation>The server address is not valid.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>登录到服务器 %1</source>
        <translation>Logging in to server %1</translation>
    </message>
</context>
<context>
    <name>DKLogTable</name>
    <message>
        <source>新版本切换</source>
        <translation>New version</translation>
    </message>
    <message>
        <source>日志统计</source>
        <translation>Logs</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>精确到小时</source>
        <translation>To the hour</translation>
    </message>
    <message>
        <source>当天日期保存</source>
        <translation>Keep today</translation>
    </message>
    <message>
        <source>最后选择日期保存</source>
        <translation>Keep last dates</translation>
    </message>
    <message>
        <source>间隔时间：</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>天</source>
        <translation>day</translation>
    </message>
    <message>
        <source>月</source>
        <translation>month</translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>当天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>加工统计：</source>
        <translation>Processing:</translation>
    </message>
    <message>
        <source>合并数据</source>
        <translation>Merge data</translation>
    </message>
    <message>
        <source>不合并数据</source>
        <translation>Do not merge</translation>
    </message>
    <message>
        <source>区分文件</source>
        <translation>Per file</translation>
    </message>
    <message>
        <source>不区分文件</source>
        <translation>Not per file</translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>运行记录：</source>
        <translation>Run records:</translation>
    </message>
    <message>
        <source>开机日期</source>
        <translation>Power-on dates</translation>
    </message>
    <message>
        <source>所有日期</source>
        <translation>All dates</translation>
    </message>
    <message>
        <source>统计依据：</source>
        <translation>Statistics by:</translation>
    </message>
    <message>
        <source>文件优先</source>
        <translation>File first</translation>
    </message>
    <message>
        <source>设备优先</source>
        <translation>Machine first</translation>
    </message>
    <message>
        <source>操作员优先</source>
        <translation>Operator first</translation>
    </message>
    <message>
        <source>筛选文件</source>
        <translation>Filter files</translation>
    </message>
    <message>
        <source>按文件查询</source>
        <translation>Query by file</translation>
    </message>
    <message>
        <source>筛选操作员</source>
        <translation>Filter operators</translation>
    </message>
    <message>
        <source>按操作员查询</source>
        <translation>Query by operator</translation>
    </message>
    <message>
        <source>款式工价</source>
        <translation>Style rates</translation>
    </message>
    <message>
        <source>表格导出</source>
        <translation>Export table</translation>
    </message>
    <message>
        <source>多台查询</source>
        <translation>Query several</translation>
    </message>
    <message>
        <source>单台查询</source>
        <translation>Query one</translation>
    </message>
    <message>
        <source>汇总统计</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>加工统计</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>运行记录</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>故障记录</source>
        <translation>Faults</translation>
    </message>
    <message>
        <source>报警记录</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>停机记录</source>
        <translation>Shutdowns</translation>
    </message>
    <message>
        <source>生产停机记录</source>
        <translation>Production stops</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>操作员名称</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>加工数</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>总计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>加工日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>加工文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>文件针数</source>
        <translation>Stitches</translation>
    </message>
    <message>
        <source>底线用量</source>
        <translation>Bobbin thread</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation>Processing time</translation>
    </message>
    <message>
        <source>加工件数</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>平均加工时间</source>
        <translation>Average time</translation>
    </message>
    <message>
        <source>待机时间</source>
        <translation>Standby</translation>
    </message>
    <message>
        <source>待机时间(众数)</source>
        <translation>Standby (mode)</translation>
    </message>
    <message>
        <source>IP地址</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>开机时间</source>
        <translation>Power on</translation>
    </message>
    <message>
        <source>关机时间</source>
        <translation>Power off</translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>异常时长</source>
        <translation>Abnormal time</translation>
    </message>
    <message>
        <source>异常类型</source>
        <translation>Abnormal type</translation>
    </message>
    <message>
        <source>到位时间</source>
        <translation>Arrival</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>处理时长</source>
        <translation>Handling time</translation>
    </message>
    <message>
        <source>报警日期</source>
        <translation>Alarm date</translation>
    </message>
    <message>
        <source>报警时间</source>
        <translation>Alarm time</translation>
    </message>
    <message>
        <source>报警内容</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>解决时间</source>
        <translation>Solved</translation>
    </message>
    <message>
        <source>用时</source>
        <translation>Time taken</translation>
    </message>
    <message>
        <source>停机时长</source>
        <translation>Stop time</translation>
    </message>
    <message>
        <source>停机时间</source>
        <translation>Stopped at</translation>
    </message>
    <message>
        <source>停机结束时间</source>
        <translation>Stop ended</translation>
    </message>
    <message>
        <source>停机原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>离岗</source>
        <translation>Left the post</translation>
    </message>
    <message>
        <source>换料</source>
        <translation>Material change</translation>
    </message>
    <message>
        <source>%1天</source>
        <translation>%1 d</translation>
    </message>
    <message>
        <source>查询日志信息</source>
        <translation>Querying logs</translation>
    </message>
    <message>
        <source>存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>正在导出……</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>文件无法导出</source>
        <translation>The file cannot be exported</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>文件已经导出，是否马上打开?</source>
        <translation>The file has been exported. Open it now?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>设备工作统计%1年%2月%3日-%4年%5月%6日</source>
        <translation>Machine work %1-%2-%3 to %4-%5-%6</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>11</source>
        <translation>11</translation>
    </message>
    <message>
        <source>12</source>
        <translation>12</translation>
    </message>
    <message>
        <source>13</source>
        <translation>13</translation>
    </message>
    <message>
        <source>14</source>
        <translation>14</translation>
    </message>
    <message>
        <source>15</source>
        <translation>15</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>17</source>
        <translation>17</translation>
    </message>
    <message>
        <source>18</source>
        <translation>18</translation>
    </message>
    <message>
        <source>19</source>
        <translation>19</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>21</source>
        <translation>21</translation>
    </message>
    <message>
        <source>22</source>
        <translation>22</translation>
    </message>
    <message>
        <source>23</source>
        <translation>23</translation>
    </message>
    <message>
        <source>24</source>
        <translation>24</translation>
    </message>
    <message>
        <source>25</source>
        <translation>25</translation>
    </message>
    <message>
        <source>26</source>
        <translation>26</translation>
    </message>
    <message>
        <source>27</source>
        <translation>27</translation>
    </message>
    <message>
        <source>28</source>
        <translation>28</translation>
    </message>
    <message>
        <source>29</source>
        <translation>29</translation>
    </message>
    <message>
        <source>30</source>
        <translation>30</translation>
    </message>
    <message>
        <source>31</source>
        <translation>31</translation>
    </message>
</context>
<context>
    <name>ZVQueryAbnormalPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>合并数据</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>到位时间</source>
        <translation>Arrival</translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation>Fuzzy match</translation>
    </message>
    <message>
        <source>筛选:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>ZVQueryAlarmPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>合并数据</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>报警内容</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>解决时间</source>
        <translation>Solved</translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation>Fuzzy match</translation>
    </message>
    <message>
        <source>筛选:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>ZVQueryExportSelectDlg</name>
    <message>
        <source>选择要导出的表格</source>
        <translation>Choose the tables to export</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>取消选择</source>
        <translation>Clear selection</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ZVQueryLogAbnormalModel</name>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>处理时长</source>
        <translation>Handling</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>到位时间</source>
        <translation>Arrival</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>End</translation>
    </message>
</context>
<context>
    <name>ZVQueryLogAlarmModel</name>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>报警内容</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>报警时间</source>
        <translation>Alarm time</translation>
    </message>
    <message>
        <source>解决时间</source>
        <translation>Solved</translation>
    </message>
    <message>
        <source>处理时长</source>
        <translation>Handling</translation>
    </message>
</context>
<context>
    <name>ZVQueryLogProcessModel</name>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>加工日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>文件针数</source>
        <translation>File stitches</translation>
    </message>
    <message>
        <source>底线用量</source>
        <translation>Bobbin</translation>
    </message>
    <message>
        <source>完成针数</source>
        <translation>Stitches done</translation>
    </message>
    <message>
        <source>针距</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>暂停时长</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>实际加工时长</source>
        <translation>Actual processing</translation>
    </message>
    <message>
        <source>加工件数</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>待机时间</source>
        <translation>Standby</translation>
    </message>
    <message>
        <source>件数</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>平均加工时长</source>
        <translation>Avg. processing</translation>
    </message>
    <message>
        <source>平均暂停时长</source>
        <translation>Avg. pause</translation>
    </message>
    <message>
        <source>实际平均加工时长</source>
        <translation>Avg. actual processing</translation>
    </message>
    <message>
        <source>总计</source>
        <translation>Total</translation>
    </message>
</context>
<context>
    <name>ZVQueryLogRuntimeModel</name>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>开机时间</source>
        <translation>Power on</translation>
    </message>
    <message>
        <source>关机时间</source>
        <translation>Power off</translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>异常时长</source>
        <translation>Abnormal</translation>
    </message>
</context>
<context>
    <name>ZVQueryPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>精确到时间</source>
        <translation>To the minute</translation>
    </message>
    <message>
        <source>当天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>表格导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>多台查询</source>
        <translation>Query several</translation>
    </message>
    <message>
        <source>单台查询</source>
        <translation>Query one</translation>
    </message>
    <message>
        <source>旧版本切换</source>
        <translation>Old version</translation>
    </message>
    <message>
        <source>加工记录</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>运行记录</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>故障记录</source>
        <translation>Faults</translation>
    </message>
    <message>
        <source>报警记录</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>查询日志信息</source>
        <translation>Querying logs</translation>
    </message>
    <message>
        <source>日志数据 %1年%2月%3日 - %4年%5月%6日</source>
        <translation>Log data %1-%2-%3 to %4-%5-%6</translation>
    </message>
    <message>
        <source>存为</source>
        <translation>Save as</translation>
    </message>
</context>
<context>
    <name>ZVQueryProcessPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>统计依据</source>
        <translation>Group by</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>加工日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>暂停时长</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>待机时间</source>
        <translation>Standby</translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation>Fuzzy match</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>至少选择一项作为查询依据!</source>
        <translation>Choose at least one key!</translation>
    </message>
</context>
<context>
    <name>ZVQueryRuntimePage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>合并数据</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>日期优先</source>
        <translation>Date first</translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>异常时长</source>
        <translation>Abnormal</translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation>Fuzzy match</translation>
    </message>
    <message>
        <source>设备筛选:</source>
        <translation>Machine filter:</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>OEEPlanShutSettingPage</name>
    <message>
        <source>计划停机项设置</source>
        <translation>Planned stops</translation>
    </message>
    <message>
        <source>日期节点</source>
        <translation>Date node</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除当天设置</source>
        <translation>Delete this day&apos;s settings</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>成功</source>
        <translation> succeeded</translation>
    </message>
    <message>
        <source>失败</source>
        <translation> failed</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>新增计划停机项</source>
        <translation>New planned stop</translation>
    </message>
    <message>
        <source>添加计划停机项</source>
        <translation>Adding a planned stop</translation>
    </message>
    <message>
        <source>请选择要编辑的计划停机项</source>
        <translation>Select the planned stop to edit</translation>
    </message>
    <message>
        <source>修改计划停机项</source>
        <translation>Modify planned stop</translation>
    </message>
    <message>
        <source>编辑计划停机项</source>
        <translation>Editing a planned stop</translation>
    </message>
    <message>
        <source>请选择要删除的计划停机项</source>
        <translation>Select the planned stop to delete</translation>
    </message>
    <message>
        <source>删除计划停机项</source>
        <translation>Deleting a planned stop</translation>
    </message>
    <message>
        <source>正在删除..</source>
        <translation>Deleting..</translation>
    </message>
    <message>
        <source>添加计划停机项%1</source>
        <translation>Adding the planned stop%1</translation>
    </message>
    <message>
        <source>编辑计划停机项%1</source>
        <translation>Editing the planned stop%1</translation>
    </message>
    <message>
        <source>删除计划停机项%1</source>
        <translation>Deleting the planned stop%1</translation>
    </message>
    <message>
        <source>删除%1</source>
        <translation>Deleting%1</translation>
    </message>
</context>
<context>
    <name>OEEPlanStopItemPage</name>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>开始时间:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>结束时间:</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>用时(分钟):</source>
        <translation>Minutes:</translation>
    </message>
    <message>
        <source>指定设备</source>
        <translation>Machines</translation>
    </message>
</context>
<context>
    <name>OEEPlanWorkTimeSettingPage</name>
    <message>
        <source>计划上下班时间设置</source>
        <translation>Planned working time</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>上班时间:</source>
        <translation>Work begins:</translation>
    </message>
    <message>
        <source>下班时间:</source>
        <translation>Work ends:</translation>
    </message>
    <message>
        <source>用时:</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>修改计划上班时间</source>
        <translation>Modify planned working time</translation>
    </message>
    <message>
        <source>设置上班时间</source>
        <translation>Setting the working time</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>正在删除..</source>
        <translation>Deleting..</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>删除%1</source>
        <translation>Deleting%1</translation>
    </message>
    <message>
        <source>成功</source>
        <translation> succeeded</translation>
    </message>
    <message>
        <source>失败</source>
        <translation> failed</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>修改计划上班时间%1</source>
        <translation>Modifying the planned working time%1</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
</context>
<context>
    <name>OEESetPlanWorkTimeDlg</name>
    <message>
        <source>修改计划上下班时间</source>
        <translation>Modify the planned working time</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>上班时间:</source>
        <translation>Work begins:</translation>
    </message>
    <message>
        <source>下班时间:</source>
        <translation>Work ends:</translation>
    </message>
    <message>
        <source>用时:</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>存在不完整的上班或下班时间，无效。</source>
        <translation>A start or end of work is incomplete: not valid.</translation>
    </message>
    <message>
        <source>存在上班时间大于下班时间，无效。</source>
        <translation>Work ends before it begins: not valid.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>设置上班时间</source>
        <translation>Setting the working time</translation>
    </message>
    <message>
        <source>修改计划上班时间%1</source>
        <translation>Modifying the planned working time%1</translation>
    </message>
    <message>
        <source>成功</source>
        <translation> succeeded</translation>
    </message>
    <message>
        <source>失败</source>
        <translation> failed</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
</context>
<context>
    <name>OEESetPlanWorkTimePage</name>
    <message>
        <source>修改</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>设置计划上班时间</source>
        <translation>Set the planned working time</translation>
    </message>
    <message>
        <source>上班时间:</source>
        <translation>Work begins:</translation>
    </message>
    <message>
        <source>下班时间:</source>
        <translation>Work ends:</translation>
    </message>
    <message>
        <source>用时:</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
</context>
<context>
    <name>OEESettingWidget</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>设备故障</source>
        <translation>Machine fault</translation>
    </message>
    <message>
        <source>抛线</source>
        <translation>Thread throw</translation>
    </message>
    <message>
        <source>跳针</source>
        <translation>Skipped stitch</translation>
    </message>
    <message>
        <source>球线</source>
        <translation>Thread ball</translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>等待模板</source>
        <translation>Waiting for template</translation>
    </message>
    <message>
        <source>等待物料</source>
        <translation>Waiting for material</translation>
    </message>
    <message>
        <source>换线调试</source>
        <translation>Changeover</translation>
    </message>
    <message>
        <source>断针</source>
        <translation>Broken needle</translation>
    </message>
    <message>
        <source>其它</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>OEE 设置</source>
        <translation>OEE settings</translation>
    </message>
    <message>
        <source>品质率：</source>
        <translation>Quality rate:</translation>
    </message>
    <message>
        <source>更新品质率</source>
        <translation>Update quality rate</translation>
    </message>
    <message>
        <source>非计划停机项设置</source>
        <translation>Unplanned stop reasons</translation>
    </message>
    <message>
        <source>默认语言</source>
        <translation>Default language</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>非计划停机项不能重复</source>
        <translation>Two unplanned stop reasons must not have the same name</translation>
    </message>
    <message>
        <source>非计划停机项不能为空</source>
        <translation>An unplanned stop reason must not be empty</translation>
    </message>
    <message>
        <source>没有修改项</source>
        <translation>Nothing was changed</translation>
    </message>
    <message>
        <source>编辑非计划停机项...</source>
        <translation>Editing the unplanned stop reasons...</translation>
    </message>
    <message>
        <source>编辑非计划停机项%1</source>
        <translation>Editing the unplanned stop reasons%1</translation>
    </message>
    <message>
        <source>成功</source>
        <translation> succeeded</translation>
    </message>
    <message>
        <source>失败</source>
        <translation> failed</translation>
    </message>
    <message>
        <source>品质率不能大于100</source>
        <translation>The quality rate cannot exceed 100</translation>
    </message>
    <message>
        <source>请输入有效的品质率</source>
        <translation>Enter a valid quality rate</translation>
    </message>
    <message>
        <source>未修改</source>
        <translation>Not changed</translation>
    </message>
    <message>
        <source>设置成功</source>
        <translation>Set</translation>
    </message>
</context>
<context>
    <name>OEETableWidget</name>
    <message>
        <source>设备综合效率OEE-%1年%2月%3日</source>
        <translation>OEE-%1-%2-%3</translation>
    </message>
    <message>
        <source>OEE表格数据</source>
        <translation>OEE table</translation>
    </message>
    <message>
        <source>详细-计划停机项</source>
        <translation>Planned stops in detail</translation>
    </message>
    <message>
        <source>列均分</source>
        <translation>Even columns</translation>
    </message>
    <message>
        <source>列隐藏</source>
        <translation>Hide columns</translation>
    </message>
    <message>
        <source>计算公式</source>
        <translation>Formulas</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>导出表格</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>详细-非计划停机项</source>
        <translation>Unplanned stops in detail</translation>
    </message>
    <message>
        <source>有效数据</source>
        <translation>Valid data only</translation>
    </message>
    <message>
        <source>上班时间：</source>
        <translation>Work begins:</translation>
    </message>
    <message>
        <source>下班时间：</source>
        <translation>Work ends:</translation>
    </message>
    <message>
        <source>时长：</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>失败</source>
        <translation> failed</translation>
    </message>
    <message>
        <source>文件无法导出</source>
        <translation>The file cannot be exported</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>文件已经导出，是否马上打开?</source>
        <translation>The file has been exported. Open it now?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>设备可用率 =</source>
        <translation>Availability =</translation>
    </message>
    <message>
        <source>计划上班时间 - 计划停机时间 - 非计划停机时间</source>
        <translation>Planned work - planned stops - unplanned stops</translation>
    </message>
    <message>
        <source>计划上班时间 - 计划停机时间</source>
        <translation>Planned work - planned stops</translation>
    </message>
    <message>
        <source>设备性能效率 =</source>
        <translation>Performance =</translation>
    </message>
    <message>
        <source>实际加工用时</source>
        <translation>Processing time</translation>
    </message>
</context>
<context>
    <name>OEETableHideColumnDlg</name>
    <message>
        <source>列隐藏</source>
        <translation>Hide columns</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>OEETableViewModel</name>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>计划上班时间(分钟)</source>
        <translation>Planned work (min)</translation>
    </message>
    <message>
        <source>实际运行时间(分钟)</source>
        <translation>Run time (min)</translation>
    </message>
    <message>
        <source>实际加工用时(分钟)</source>
        <translation>Processing (min)</translation>
    </message>
    <message>
        <source>总计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>计划停机时间</source>
        <translation>Planned stops</translation>
    </message>
    <message>
        <source>非计划停机时间</source>
        <translation>Unplanned stops</translation>
    </message>
    <message>
        <source>设备可用率</source>
        <translation>Availability</translation>
    </message>
    <message>
        <source>设备性能效率</source>
        <translation>Performance</translation>
    </message>
    <message>
        <source>品质通过率</source>
        <translation>Quality</translation>
    </message>
</context>
<context>
    <name>OEEWeekdayValueDlg</name>
    <message>
        <source>停机原因：</source>
        <translation>Stop reason:</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>上班时间:</source>
        <translation>Work begins:</translation>
    </message>
    <message>
        <source>下班时间:</source>
        <translation>Work ends:</translation>
    </message>
    <message>
        <source>用时(分钟):</source>
        <translation>Minutes:</translation>
    </message>
    <message>
        <source>指定设备</source>
        <translation>Machines</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>计划停机项 不能为空</source>
        <translation>The planned stop must not be empty</translation>
    </message>
    <message>
        <source>计划停机项 不能包含特殊字符</source>
        <translation>The planned stop must not contain / or \</translation>
    </message>
    <message>
        <source>该 计划停机项 已经存在, 请重新输入</source>
        <translation>This planned stop exists already; enter another name</translation>
    </message>
    <message>
        <source>存在开始时间大于结束时间，无效。</source>
        <translation>A stop ends before it starts: not valid.</translation>
    </message>
    <message>
        <source>存在上班时间大于下班时间，无效。</source>
        <translation>Work ends before it begins: not valid.</translation>
    </message>
    <message>
        <source>存在不完整的开始或结束时间，无效。</source>
        <translation>A start or end time is incomplete: not valid.</translation>
    </message>
    <message>
        <source>存在不完整的上班或下班时间，无效。</source>
        <translation>A start or end of work is incomplete: not valid.</translation>
    </message>
    <message>
        <source>未修改</source>
        <translation>Not changed</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
</context>
<context>
    <name>ZVOEEWidgetModule</name>
    <message>
        <source>加载数据</source>
        <translation>Loading data</translation>
    </message>
</context>
<context>
    <name>zvoee::ZVOEEDatePeriodDlg</name>
    <message>
        <source>历史数据</source>
        <translation>History</translation>
    </message>
    <message>
        <source>起始日期</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>结束日期</source>
        <translation>End date</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>zvoee::ZVOEEFontSizeSettingPage</name>
    <message>
        <source>不能为空，已恢复原值</source>
        <translation>Cannot be empty; the old value is back</translation>
    </message>
    <message>
        <source>最小为 %1，已恢复原值</source>
        <translation>At least %1; the old value is back</translation>
    </message>
    <message>
        <source>大小：</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>zvoee::ZVOEEMainPage</name>
    <message>
        <source>设备数据</source>
        <translation>Machine data</translation>
    </message>
    <message>
        <source>设备综合效率</source>
        <translation>OEE</translation>
    </message>
    <message>
        <source>设备状态时间分布</source>
        <translation>State times</translation>
    </message>
    <message>
        <source>非计划停机时间分布</source>
        <translation>Unplanned stops</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>隐藏</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>设置最小宽度</source>
        <translation>Minimum width</translation>
    </message>
    <message>
        <source>历史数据</source>
        <translation>History</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Current data</translation>
    </message>
    <message>
        <source>标题/时间日期</source>
        <translation>Title and clock</translation>
    </message>
    <message>
        <source>标题文字大小</source>
        <translation>Title font size</translation>
    </message>
    <message>
        <source>时间日期文字大小</source>
        <translation>Clock font size</translation>
    </message>
    <message>
        <source>时间日期居左</source>
        <translation>Clock at left</translation>
    </message>
    <message>
        <source>时间日期居中</source>
        <translation>Clock centred</translation>
    </message>
    <message>
        <source>时间日期居右</source>
        <translation>Clock at right</translation>
    </message>
    <message>
        <source>表头文字大小</source>
        <translation>Header font size</translation>
    </message>
    <message>
        <source>数据文字大小</source>
        <translation>Data font size</translation>
    </message>
    <message>
        <source>图例文字大小</source>
        <translation>Legend font size</translation>
    </message>
    <message>
        <source>底部标题文字大小</source>
        <translation>Bottom title size</translation>
    </message>
    <message>
        <source>数值文字大小</source>
        <translation>Value font size</translation>
    </message>
    <message>
        <source>数字文字大小</source>
        <translation>Figure font size</translation>
    </message>
    <message>
        <source>控件标题大小</source>
        <translation>Dock title size</translation>
    </message>
    <message>
        <source>取消全屏</source>
        <translation>Exit full screen</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>其他设置</source>
        <translation>Other settings</translation>
    </message>
    <message>
        <source>计划停机项设置</source>
        <translation>Planned stops</translation>
    </message>
    <message>
        <source>计划上下班时间设置</source>
        <translation>Working time</translation>
    </message>
    <message>
        <source>表格数据</source>
        <translation>OEE table</translation>
    </message>
</context>
<context>
    <name>zvoee::ZVOEEPage</name>
    <message>
        <source>设备综合效率</source>
        <translation>OEE</translation>
    </message>
    <message>
        <source>设备综合效率展示</source>
        <translation>OEE dashboard</translation>
    </message>
</context>
<context>
    <name>zvoee::ZVOEEPiePage</name>
    <message>
        <source>OEE 总值</source>
        <translation>OEE total</translation>
    </message>
    <message>
        <source>设备可用率</source>
        <translation>Availability</translation>
    </message>
    <message>
        <source>设备性能效率</source>
        <translation>Performance</translation>
    </message>
    <message>
        <source>品质通过率</source>
        <translation>Quality</translation>
    </message>
</context>
<context>
    <name>zvoee::ZVOEEPlanOutStopBarChart</name>
    <message>
        <source>设备故障</source>
        <translation>Machine fault</translation>
    </message>
    <message>
        <source>抛线</source>
        <translation>Thread throw</translation>
    </message>
    <message>
        <source>跳针</source>
        <translation>Skipped stitch</translation>
    </message>
    <message>
        <source>球线</source>
        <translation>Thread ball</translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>等待模板</source>
        <translation>Waiting for template</translation>
    </message>
    <message>
        <source>等待物料</source>
        <translation>Waiting for material</translation>
    </message>
    <message>
        <source>换线调试</source>
        <translation>Changeover</translation>
    </message>
    <message>
        <source>断针</source>
        <translation>Broken needle</translation>
    </message>
    <message>
        <source>其它</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>（单位：min）</source>
        <translation> (min)</translation>
    </message>
    <message>
        <source>昨天%1</source>
        <translation>Yesterday%1</translation>
    </message>
    <message>
        <source>今天（单位：min）</source>
        <translation>Today (min)</translation>
    </message>
</context>
<context>
    <name>zvoee::ZVOEETimeBarChart</name>
    <message>
        <source>运行时间</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>计划停机时间</source>
        <translation>Planned</translation>
    </message>
    <message>
        <source>非计划停机时间</source>
        <translation>Unplanned</translation>
    </message>
</context>
<context>
    <name>zvoee::ZVOEEValueBarChart</name>
    <message>
        <source>品质通过率</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>设备性能效率</source>
        <translation>Performance</translation>
    </message>
    <message>
        <source>设备可用率</source>
        <translation>Availability</translation>
    </message>
</context>
<context>
    <name>zvoee::ZVTreeModel</name>
    <message>
        <source>设备名</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>产量(件)</source>
        <translation>Output (pcs)</translation>
    </message>
    <message>
        <source>设备可用率</source>
        <translation>Availability</translation>
    </message>
    <message>
        <source>设备性能效率</source>
        <translation>Performance</translation>
    </message>
    <message>
        <source>品质通过率</source>
        <translation>Quality</translation>
    </message>
</context>
<context>
    <name>DKChartViewItem</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>title</source>
        <translation>title</translation>
    </message>
</context>
<context>
    <name>DKMachinePage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>加工分布</source>
        <translation>Pieces by file</translation>
    </message>
    <message>
        <source>加工时间分布</source>
        <translation>Processing time by file</translation>
    </message>
    <message>
        <source>文件加工统计</source>
        <translation>Processing by file</translation>
    </message>
    <message>
        <source>加工件数</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>%1 (%2件)</source>
        <translation>%1 (%2 pcs)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>ZVMacPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>加工总个数</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>计划率</source>
        <translation>Plan rate</translation>
    </message>
    <message>
        <source>运行时长</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation>Processing time</translation>
    </message>
    <message>
        <source>主轴转速</source>
        <translation>Spindle speed</translation>
    </message>
    <message>
        <source>底线总长度</source>
        <translation>Bobbin thread total</translation>
    </message>
    <message>
        <source>底线已用长度</source>
        <translation>Bobbin thread used</translation>
    </message>
    <message>
        <source>风格1</source>
        <translation>View 1</translation>
    </message>
    <message>
        <source>风格2</source>
        <translation>View 2</translation>
    </message>
    <message>
        <source>前一天</source>
        <translation>Previous day</translation>
    </message>
    <message>
        <source>后一天</source>
        <translation>Next day</translation>
    </message>
    <message>
        <source>当天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>yyyy-MM-dd</source>
        <translation>yyyy-MM-dd</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>0%(0/0)</source>
        <translation>0%(0/0)</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>%1%(%2/%3)</source>
        <translation>%1%(%2/%3)</translation>
    </message>
    <message>
        <source>%1(+%2)</source>
        <translation>%1(+%2)</translation>
    </message>
    <message>
        <source>离岗</source>
        <translation>Left the post</translation>
    </message>
    <message>
        <source>换料</source>
        <translation>Material change</translation>
    </message>
    <message>
        <source>抛线</source>
        <translation>Thread throw</translation>
    </message>
    <message>
        <source>跳针</source>
        <translation>Skipped stitch</translation>
    </message>
    <message>
        <source>球线</source>
        <translation>Thread ball</translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>设备故障</source>
        <translation>Machine fault</translation>
    </message>
    <message>
        <source>品质不良</source>
        <translation>Poor quality</translation>
    </message>
    <message>
        <source>等待模板</source>
        <translation>Waiting for template</translation>
    </message>
    <message>
        <source>等待物料</source>
        <translation>Waiting for material</translation>
    </message>
    <message>
        <source>换线调试</source>
        <translation>Changeover</translation>
    </message>
    <message>
        <source>断针</source>
        <translation>Broken needle</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>原因%1-%2</source>
        <translation>Reason %1-%2</translation>
    </message>
</context>
<context>
    <name>ZVMacPanelPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>设备总数</source>
        <translation>Machines</translation>
    </message>
    <message>
        <source>在线设备数：</source>
        <translation>Online:</translation>
    </message>
    <message>
        <source>工作设备数：</source>
        <translation>Working:</translation>
    </message>
    <message>
        <source>未工作设备数：</source>
        <translation>Not working:</translation>
    </message>
    <message>
        <source>离线设备数</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>加工总产值</source>
        <translation>Total output</translation>
    </message>
</context>
<context>
    <name>ZVMacPanelItem</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>日产量</source>
        <translation>Daily output</translation>
    </message>
</context>
<context>
    <name>ZVMacProcess</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>加工详情</source>
        <translation>Processing details</translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
</context>
<context>
    <name>ZVMacRuntime</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>运行时长</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1(+%2)</source>
        <translation>%1(+%2)</translation>
    </message>
</context>
<context>
    <name>ZVMacProcessAbnAreaChart</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>加工/异常/报警</source>
        <translation>Processing/abnormal/alarms</translation>
    </message>
    <message>
        <source>加工个数</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>加工用时</source>
        <translation>Processing time</translation>
    </message>
    <message>
        <source>异常个数</source>
        <translation>Abnormal count</translation>
    </message>
    <message>
        <source>异常用时</source>
        <translation>Abnormal time</translation>
    </message>
    <message>
        <source>%1(%2)</source>
        <translation>%1(%2)</translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
</context>
<context>
    <name>DKLogPriceTable</name>
    <message>
        <source>款式工价</source>
        <translation>Style prices</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>导出表格</source>
        <translation>Export table</translation>
    </message>
    <message>
        <source>当天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>删除单价</source>
        <translation>Delete price</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>修改单价</source>
        <translation>Change price</translation>
    </message>
    <message>
        <source>新增单价</source>
        <translation>Add price</translation>
    </message>
    <message>
        <source>导入工价</source>
        <translation>Import prices</translation>
    </message>
    <message>
        <source>导出工价</source>
        <translation>Export prices</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>筛选：</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>款式</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>文件已经导出，是否马上打开?</source>
        <translation>The file has been exported. Open it now?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>工价设置:</source>
        <translation>Style price</translation>
    </message>
    <message>
        <source>款式:</source>
        <translation>Style:</translation>
    </message>
    <message>
        <source>单价:</source>
        <translation>Unit price:</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>成功</source>
        <comment>outcome</comment>
        <translation>succeeded</translation>
    </message>
    <message>
        <source>失败</source>
        <comment>outcome</comment>
        <translation>failed</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>工价无效</source>
        <translation>The price is not valid</translation>
    </message>
    <message>
        <source>该款式已存在工价</source>
        <translation>This style already has a price</translation>
    </message>
    <message>
        <source>新增工价</source>
        <translation>Adding the price...</translation>
    </message>
    <message>
        <source>新增%1</source>
        <translation>Adding the price %1</translation>
    </message>
    <message>
        <source>请选择要修改的项</source>
        <translation>Select the price to change</translation>
    </message>
    <message>
        <source>未修改</source>
        <translation>Nothing was changed</translation>
    </message>
    <message>
        <source>正在修改工价</source>
        <translation>Changing the price...</translation>
    </message>
    <message>
        <source>修改%1</source>
        <translation>Changing the price %1</translation>
    </message>
    <message>
        <source>请选择要删除的项</source>
        <translation>Select the prices to delete</translation>
    </message>
    <message>
        <source>确认删除?</source>
        <translation>Delete?</translation>
    </message>
    <message>
        <source>正在删除...</source>
        <translation>Deleting...</translation>
    </message>
    <message>
        <source>删除%1</source>
        <translation>Deleting %1</translation>
    </message>
    <message>
        <source>选择文件导入</source>
        <translation>Choose a file to import</translation>
    </message>
    <message numerus="yes">
        <source>%n 行的工价无效，已跳过（第 %1 行）</source>
        <translation>
            <numerusform>%n row without a valid price was skipped (row %1)</numerusform>
            <numerusform>%n rows without a valid price were skipped (rows %1)</numerusform>
        </translation>
    </message>
    <message>
        <source>文件无法导入</source>
        <translation>The file cannot be imported</translation>
    </message>
    <message>
        <source>文件为空</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>导入%1</source>
        <translation>Importing %1</translation>
    </message>
    <message>
        <source>正在导入……</source>
        <translation>Importing...</translation>
    </message>
    <message>
        <source>正在导出……</source>
        <translation>Exporting...</translation>
    </message>
    <message>
        <source>工价表</source>
        <translation>Style prices</translation>
    </message>
    <message>
        <source>存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>文件无法导出</source>
        <translation>The file cannot be exported</translation>
    </message>
    <message>
        <source>查询工价</source>
        <translation>Querying the prices</translation>
    </message>
    <message>
        <source>件数</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>价格</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>总计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>工价统计表</source>
        <translation>Piece-rate pay</translation>
    </message>
    <message>
        <source>款式不能为空</source>
        <translation>The style must not be empty</translation>
    </message>
    <message>
        <source>工价 %1 无法按原值保存：工价最多保存 6 位有效数字，会变成 %2</source>
        <translation>The price %1 cannot be kept as it is: a price keeps at most 6 significant digits, and it would become %2</translation>
    </message>
    <message>
        <source>工价须小于 %1</source>
        <translation>The price must be less than %1</translation>
    </message>
    <message numerus="yes">
        <source>%n 行的工价超过 6 位有效数字，无法按原值保存，已跳过（第 %1 行）</source>
        <translation>
            <numerusform>%n row whose price has more than 6 significant digits cannot be kept as it is and was skipped (row %1)</numerusform>
            <numerusform>%n rows whose prices have more than 6 significant digits cannot be kept as they are and were skipped (rows %1)</numerusform>
        </translation>
    </message>
    <message>
        <source>文件中没有可导入的工价</source>
        <translation>The file holds no price that can be imported</translation>
    </message>
    <message numerus="yes">
        <source>已导入 %n 个工价</source>
        <translation>
            <numerusform>%n price imported</numerusform>
            <numerusform>%n prices imported</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DKGroupSelectDlg</name>
    <message>
        <source>用户权限-分组选择对话框</source>
        <translation>User rights - choose groups</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>取消已选</source>
        <translation>Clear selection</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>至少选择一个分组</source>
        <translation>Choose at least one group</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>是否要更新分组权限?</source>
        <translation>Update the group rights?</translation>
    </message>
</context>
<context>
    <name>DKGroupSortDlg</name>
    <message>
        <source>分组排序</source>
        <translation>Sort groups</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DKItemSortDlg</name>
    <message>
        <source>搜索下一个</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>从头搜索</source>
        <translation>Find from top</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DKTreeSubItem</name>
    <message>
        <source>[离线]</source>
        <translation>[Offline]</translation>
    </message>
</context>
<context>
    <name>ZVLogExport</name>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>正在导出……</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>文件无法导出</source>
        <translation>The file cannot be exported</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>文件已经导出，是否马上打开?</source>
        <translation>The file has been exported. Open it now?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>没有可以打开此文件的程序。文件已保存在：
%1</source>
        <translation>No program can open this file. It has been saved at:
%1</translation>
    </message>
    <message>
        <source>文件夹 %1 不存在</source>
        <translation>the folder %1 does not exist</translation>
    </message>
    <message>
        <source>文件夹 %1 不能写入</source>
        <translation>the folder %1 cannot be written</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>文件无法导出：%1</source>
        <translation>The file cannot be exported: %1</translation>
    </message>
</context>
<context>
    <name>ZVLogServices</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>开始时间不能晚于结束时间</source>
        <translation>The start time must not be later than the end time</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVWorkshopManagePage</name>
    <message>
        <source>车间管理看板</source>
        <translation>Workshop</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVWorkshopManageMainPage</name>
    <message>
        <source>机器订单生产统计</source>
        <translation>Orders per machine</translation>
    </message>
    <message>
        <source>今日订单完成进度</source>
        <translation>Today's order progress</translation>
    </message>
    <message>
        <source>订单进度</source>
        <translation>Order progress</translation>
    </message>
    <message>
        <source>车间生产状况</source>
        <translation>Workshop status</translation>
    </message>
    <message>
        <source>计划订单数据</source>
        <translation>Plan orders</translation>
    </message>
    <message>
        <source>计划停机项设置</source>
        <translation>Planned stops</translation>
    </message>
    <message>
        <source>计划上下班时间设置</source>
        <translation>Working time</translation>
    </message>
    <message>
        <source>取消全屏</source>
        <translation>Exit full screen</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
</context>
<context>
    <name>ZVWorkshopManageMainPage</name>
    <message>
        <source>计划订单：%1(%2/%3)%4%</source>
        <translation>Plan order: %1 (%2/%3) %4%</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVMacStatePage</name>
    <message>
        <source>在线 %1</source>
        <translation>Online %1</translation>
    </message>
    <message>
        <source>工作 %1</source>
        <translation>Working %1</translation>
    </message>
    <message>
        <source>异常 %1</source>
        <translation>Fault %1</translation>
    </message>
    <message>
        <source>离线 %1</source>
        <translation>Offline %1</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVTableModel</name>
    <message>
        <source>设备名称</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>今日订单量</source>
        <translation>Ordered</translation>
    </message>
    <message>
        <source>完成量</source>
        <translation>Completed</translation>
    </message>
    <message>
        <source>完成率</source>
        <translation>Completion</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVWorkshopHorizontalBarChart</name>
    <message>
        <source>单位：件</source>
        <translation>Unit: pcs</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVWorkshopVerticalBarchart</name>
    <message>
        <source>单位：件</source>
        <translation>Unit: pcs</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVWorkshopPlanRateChart</name>
    <message>
        <source>今日总单: %1 </source>
        <translation>Today's total: %1 </translation>
    </message>
    <message>
        <source>今日完成率</source>
        <translation>Done today</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVWorkshopPlanRatePage</name>
    <message>
        <source>已完成量</source>
        <translation>Completed</translation>
    </message>
    <message>
        <source>未完成量</source>
        <translation>Remaining</translation>
    </message>
</context>
<context>
    <name>ZVTableViewPlanPage</name>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>单击跳到当天</source>
        <translation>Click to go to today</translation>
    </message>
    <message>
        <source>订单计划</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>模糊匹配关键字：</source>
        <translation>Fuzzy match:</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>新增订单</source>
        <translation>New order</translation>
    </message>
    <message>
        <source>编辑订单</source>
        <translation>Edit order</translation>
    </message>
    <message>
        <source>删除订单</source>
        <translation>Delete order</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVTableViewPlanPage</name>
    <message>
        <source>计划订单数据</source>
        <translation>Plan orders</translation>
    </message>
    <message>
        <source>至少选择一项作为查询依据!</source>
        <translation>Choose at least one key!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请选择要编辑的订单</source>
        <translation>Select the order to edit</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>未修改</source>
        <translation>Not changed</translation>
    </message>
    <message>
        <source>请选择要删除的订单</source>
        <translation>Select the order to delete</translation>
    </message>
    <message>
        <source>是否要删除 %1 该计划订单?</source>
        <translation>Delete the plan order %1?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVTablePlanModel</name>
    <message>
        <source>订单计划</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>订单数</source>
        <translation>Ordered</translation>
    </message>
    <message>
        <source>完成量</source>
        <translation>Completed</translation>
    </message>
    <message>
        <source>完成率</source>
        <translation>Completion</translation>
    </message>
</context>
<context>
    <name>ZVPlanDataDlg</name>
    <message>
        <source>订单计划：</source>
        <translation>Order:</translation>
    </message>
    <message>
        <source>文件：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>计划数：</source>
        <translation>Planned count:</translation>
    </message>
    <message>
        <source>设置提示百分比:</source>
        <translation>Notify at (%):</translation>
    </message>
    <message>
        <source>0或空表示不提示</source>
        <translation>0 or empty: no notice</translation>
    </message>
    <message>
        <source>搜索设备</source>
        <translation>Search machines</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVPlanDataDlg</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>订单计划不能为空</source>
        <translation>The order must not be empty</translation>
    </message>
    <message>
        <source>文件不能为空</source>
        <translation>The file must not be empty</translation>
    </message>
    <message>
        <source>计划总数不能设置为0</source>
        <translation>The planned total must not be 0</translation>
    </message>
    <message>
        <source>计划数量不匹配，请全部设置，并等于计划总数</source>
        <translation>The planned counts do not match: set them all, adding up to the planned total</translation>
    </message>
</context>
<context>
    <name>ZVSpreadsheet</name>
    <message>
        <source>无法创建工作簿</source>
        <translation>cannot create the workbook</translation>
    </message>
    <message>
        <source>工作表名称“%1”不被接受</source>
        <translation>the sheet name &quot;%1&quot; is refused</translation>
    </message>
    <message>
        <source>%1 个单元格超出了工作表的最后一行（%2）或最后一列（%3）</source>
        <translation>%1 cells lie past the last row (%2) or column (%3) of a sheet</translation>
    </message>
    <message>
        <source>无法在 %1 中写入：%2</source>
        <translation>cannot write in %1: %2</translation>
    </message>
    <message>
        <source>无法替换 %1：%2</source>
        <translation>cannot replace %1: %2</translation>
    </message>
    <message>
        <source>此文件不是 xlsx 工作簿，或压缩包已损坏</source>
        <translation>the file is not an xlsx workbook, or the archive is damaged</translation>
    </message>
    <message>
        <source>缺少部件 %1</source>
        <translation>the part %1 is missing</translation>
    </message>
    <message>
        <source>文件已加密</source>
        <translation>the file is encrypted</translation>
    </message>
    <message>
        <source>部件 %1 已损坏</source>
        <translation>the part %1 is damaged</translation>
    </message>
    <message>
        <source>部件 %1 不完整</source>
        <translation>the part %1 is truncated</translation>
    </message>
    <message>
        <source>部件 %1 解压后超出允许的大小</source>
        <translation>the part %1 inflates beyond the allowed size</translation>
    </message>
    <message>
        <source>无法解压部件 %1</source>
        <translation>cannot inflate the part %1</translation>
    </message>
    <message>
        <source>部件 %1 使用了未知的压缩方式</source>
        <translation>the part %1 uses an unknown compression</translation>
    </message>
    <message>
        <source>压缩包已损坏或不完整</source>
        <translation>the archive is damaged or truncated</translation>
    </message>
    <message>
        <source>部件 %1 含有 DTD，已拒绝读取</source>
        <translation>the part %1 carries a DTD, which is refused</translation>
    </message>
    <message>
        <source>无法打开 %1：不是普通文件</source>
        <translation>cannot open %1: not a regular file</translation>
    </message>
    <message>
        <source>文件 %1 太大</source>
        <translation>the file %1 is too large</translation>
    </message>
    <message>
        <source>工作簿受密码保护：请先另存一份不设密码的副本</source>
        <translation>the workbook is protected by a password: save it without one first</translation>
    </message>
    <message>
        <source>这是旧的二进制电子表格，不是 xlsx 工作簿：请先另存为 xlsx</source>
        <translation>this is an old binary spreadsheet, not an xlsx workbook: save it as xlsx first</translation>
    </message>
    <message>
        <source>工作簿中没有工作表</source>
        <translation>the workbook has no sheet</translation>
    </message>
    <message>
        <source>有部件指向工作簿之外：%1</source>
        <translation>a part points outside the workbook: %1</translation>
    </message>
    <message>
        <source>工作表“%1”没有对应的部件</source>
        <translation>the sheet &quot;%1&quot; has no part</translation>
    </message>
    <message>
        <source>工作簿中的文本过多</source>
        <translation>the workbook holds too many texts</translation>
    </message>
    <message>
        <source>工作簿中的数字格式过多</source>
        <translation>the workbook holds too many number formats</translation>
    </message>
    <message>
        <source>工作簿中的单元格样式过多</source>
        <translation>the workbook holds too many cell styles</translation>
    </message>
    <message>
        <source>有单元格位于工作表之外</source>
        <translation>a cell lies outside the sheet</translation>
    </message>
    <message>
        <source>有单元格引用了不存在的文本</source>
        <translation>a cell refers to a missing text</translation>
    </message>
    <message>
        <source>工作表中的单元格超过 %1 个</source>
        <translation>the sheet holds more than %1 cells</translation>
    </message>
    <message>
        <source>此 zip 压缩包不是 xlsx 工作簿：其中没有 xl/workbook.xml</source>
        <translation>this zip archive is not an xlsx workbook: it has no xl/workbook.xml</translation>
    </message>
    <message>
        <source>这是 OpenDocument 电子表格（.ods），不是 xlsx 工作簿：请先另存为 xlsx</source>
        <translation>this is an OpenDocument spreadsheet (.ods), not an xlsx workbook: save it as xlsx first</translation>
    </message>
    <message>
        <source>单元格 %1 中的公式没有保存计算结果：请用电子表格程序打开此文件并重新保存</source>
        <translation>the formula in cell %1 has no stored result: open the file in a spreadsheet program and save it again</translation>
    </message>
    <message>
        <source>部件 %1 不是格式正确的 XML（第 %2 行）</source>
        <translation>the part %1 is not well-formed XML (line %2)</translation>
    </message>
    <message>
        <source>无法写入工作簿：%1</source>
        <translation>cannot write the workbook: %1</translation>
    </message>
    <message>
        <source>无法打开 %1：文件不存在</source>
        <translation>cannot open %1: the file does not exist</translation>
    </message>
    <message>
        <source>无法打开 %1：这是一个文件夹</source>
        <translation>cannot open %1: it is a folder</translation>
    </message>
    <message>
        <source>无法打开 %1：没有读取权限</source>
        <translation>cannot open %1: no permission to read it</translation>
    </message>
    <message>
        <source>无法打开 %1</source>
        <translation>cannot open %1</translation>
    </message>
</context>
<context>
    <name>ZVPriceFile</name>
    <message>
        <source>文件中的款式超过 %1 个</source>
        <translation>the file holds more than %1 styles</translation>
    </message>
    <message>
        <source>第 %1 行不是工价表的表头
表头应依次为：%2、%3</source>
        <translation>Row %1 is not the header of a price list.
Its columns must be, in this order: %2, %3</translation>
    </message>
</context>
<context>
    <name>OperatorListFile</name>
    <message>
        <source>操作员超过 %1 个</source>
        <translation>more than %1 operators</translation>
    </message>
    <message>
        <source>工作表占用了 %1 行、%2 列，超出操作员列表的范围</source>
        <translation>the sheet spans %1 rows and %2 columns, more than an operator list holds</translation>
    </message>
    <message>
        <source>C 列右边还有内容</source>
        <translation>there is something right of column C</translation>
    </message>
    <message>
        <source>缺少用户名</source>
        <translation>the user name is missing</translation>
    </message>
    <message>
        <source>缺少昵称</source>
        <translation>the nickname is missing</translation>
    </message>
    <message>
        <source>缺少密码</source>
        <translation>the password is missing</translation>
    </message>
    <message>
        <source>用户名与前面的行重复</source>
        <translation>the user name is in an earlier row too</translation>
    </message>
    <message>
        <source>单元格超过 %1 个字符</source>
        <translation>a cell holds more than %1 characters</translation>
    </message>
    <message>
        <source>单元格是日期、时间或错误值</source>
        <translation>a cell holds a date, a time or an error value</translation>
    </message>
    <message>
        <source>用户名首尾有空格或含有控制字符</source>
        <translation>the user name begins or ends with a space, or contains a control character</translation>
    </message>
</context>
</TS>