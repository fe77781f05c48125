<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>DKFileDockPage</name>
    <message>
        <source>文件管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从头重传</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标文件夹无法写入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备上的文件已改变</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验不一致</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与设备的连接已断开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本地文件无法读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备拒绝了传输</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败原因：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DKGroupManagementDlg</name>
    <message>
        <source>分组管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行不是操作员列表的表头：应依次为 %2、%3、%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行格式错误：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n 行的操作员已存在，未导入任何操作员：</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DKProgressBar</name>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DKRemotePage</name>
    <message>
        <source>远程监控</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DKSwitchBtn</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>无法连接服务器,账号或密码错误。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该账号在其他地方进行登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户权限变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接服务器失败。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法连接服务器, %1秒后自动重连。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在重连……</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QDealCenter</name>
    <message>
        <source>编辑非计划停机项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除设备失败。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除用户失败。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户移至其他分组失败。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑用户失败。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新用户权限失败。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>端口 %1
进程 %2
路径 %3
命令行 %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVCustomTitle</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVCustomTreeView</name>
    <message>
        <source>[在线]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[工作]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[异常]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[离线]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVDateTimeWidget</name>
    <message>
        <source>prev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>今日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weekend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>workday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>confirm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVDockTitle</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVFramelessDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVFramelessWidget</name>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还原</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVItemSelectDlg</name>
    <message>
        <source>选择设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择用户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择操作员</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVLogPage</name>
    <message>
        <source>日志统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVMacDataPage</name>
    <message>
        <source>数据统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVMacPermissionUserItemPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置全部权限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>权限置反</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消全部权限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件传输读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件传输写</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件查看</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件执行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步资源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志查看</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>远程监控</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>远程控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统升级</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统写入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调试消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指令消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入手机号码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>权限账号不能为空!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>权限账号需为11位, 请重新输入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未修改!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVMacPlanDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索下一个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从头搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计划数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVPermissionDataModel</name>
    <message>
        <source>用户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>权限</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVPermissionPage</name>
    <message>
        <source>设备权限管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择在线设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加用户权限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑用户权限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除用户权限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>权限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户优先</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择要添加用户权限的设备。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该用户已存在，请重新选择。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择要编辑的用户权限。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择要删除的用户权限。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否要删除当前选择的用户权限?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1用户权限失败。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2用户权限失败。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1用户权限成功。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVStatisticPage</name>
    <message>
        <source>设备统计面板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统计面板</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVTimeEdit</name>
    <message>
        <source>HH:mm(例如12:00)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVTimeWidget</name>
    <message>
        <source>小时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>confirm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zvworkshop::ZVWorkshopManagePage</name>
    <message>
        <source>车间管理看板</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVloTShowModule</name>
    <message>
        <source>数据统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>群发文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>远程监控</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统计面板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分组管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OEE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>车间管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备权限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>userLoginDlg</name>
    <message>
        <source>Zorvan局域网客户端V%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器名称/地址:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>账号:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>记住密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器地址无效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>登录到服务器 %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DKLogTable</name>
    <message>
        <source>新版本切换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>精确到小时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当天日期保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最后选择日期保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工统计：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不合并数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>区分文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不区分文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行记录：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开机日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统计依据：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件优先</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备优先</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作员优先</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>筛选文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按文件查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>筛选操作员</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按操作员查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>款式工价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表格导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多台查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单台查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>汇总统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>故障记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停机记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>生产停机记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作员名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件针数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底线用量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工件数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平均加工时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>待机时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>待机时间(众数)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开机时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关机时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异常时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异常类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到位时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>处理时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解决时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停机时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停机时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停机结束时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停机原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>离岗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>换料</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询日志信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导出……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件无法导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已经导出，是否马上打开?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备工作统计%1年%2月%3日-%4年%5月%6日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>17</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>19</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>21</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>22</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>23</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>25</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>26</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>27</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>28</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>29</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>31</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVQueryAbnormalPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到位时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>筛选:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVQueryAlarmPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解决时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>筛选:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVQueryLogAbnormalModel</name>
    <message>
        <source>日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>处理时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到位时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVQueryLogAlarmModel</name>
    <message>
        <source>日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解决时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>处理时长</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVQueryLogProcessModel</name>
    <message>
        <source>文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作员</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件针数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底线用量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成针数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>针距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际加工时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工件数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>待机时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>件数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平均加工时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平均暂停时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际平均加工时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总计</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVQueryLogRuntimeModel</name>
    <message>
        <source>日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开机时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关机时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异常时长</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVQueryPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>精确到时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表格导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多台查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单台查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>旧版本切换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>故障记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询日志信息</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVQueryProcessPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统计依据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作员</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>待机时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>筛选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>至少选择一项作为查询依据!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVQueryRuntimePage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期优先</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异常时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备筛选:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OEEPlanShutSettingPage</name>
    <message>
        <source>计划停机项设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期节点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除当天设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增计划停机项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加计划停机项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择要编辑的计划停机项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改计划停机项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑计划停机项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择要删除的计划停机项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除计划停机项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在删除..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加计划停机项%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑计划停机项%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除计划停机项%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OEEPlanStopItemPage</name>
    <message>
        <source>一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用时(分钟):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指定设备</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OEEPlanWorkTimeSettingPage</name>
    <message>
        <source>计划上下班时间设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上班时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下班时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用时:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改计划上班时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置上班时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在删除..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改计划上班时间%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OEESetPlanWorkTimeDlg</name>
    <message>
        <source>修改计划上下班时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上班时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下班时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用时:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存在不完整的上班或下班时间，无效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存在上班时间大于下班时间，无效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置上班时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改计划上班时间%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OEESetPlanWorkTimePage</name>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置计划上班时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上班时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下班时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用时:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OEESettingWidget</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备故障</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抛线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳针</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>球线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等待模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等待物料</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>换线调试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>断针</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其它</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OEE 设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>品质率：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新品质率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>非计划停机项设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>非计划停机项不能重复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>非计划停机项不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有修改项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑非计划停机项...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑非计划停机项%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>品质率不能大于100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入有效的品质率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置成功</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OEETableWidget</name>
    <message>
        <source>设备综合效率OEE-%1年%2月%3日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OEE表格数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>详细-计划停机项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列均分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列隐藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计算公式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出表格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>详细-非计划停机项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有效数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上班时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下班时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时长：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件无法导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已经导出，是否马上打开?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OEETableHideColumnDlg</name>
    <message>
        <source>列隐藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OEETableViewModel</name>
    <message>
        <source>设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计划上班时间(分钟)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际运行时间(分钟)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际加工用时(分钟)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计划停机时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>非计划停机时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备可用率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备性能效率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>品质通过率</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OEEWeekdayValueDlg</name>
    <message>
        <source>停机原因：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上班时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下班时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用时(分钟):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指定设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计划停机项 不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计划停机项 不能包含特殊字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该 计划停机项 已经存在, 请重新输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存在开始时间大于结束时间，无效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存在上班时间大于下班时间，无效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存在不完整的开始或结束时间，无效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存在不完整的上班或下班时间，无效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVOEEWidgetModule</name>
    <message>
        <source>加载数据</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DKChartViewItem</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下一页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>title</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DKMachinePage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工分布</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工时间分布</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件加工统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工件数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2件)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVMacPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工总个数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计划率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主轴转速</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底线总长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底线已用长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>风格1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>风格2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前一天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后一天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yyyy-MM-dd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0%(0/0)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1%(%2/%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1(+%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>离岗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>换料</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抛线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳针</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>球线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备故障</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>品质不良</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等待模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等待物料</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>换线调试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>断针</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其他</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原因%1-%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVMacPanelPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备总数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在线设备数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工作设备数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未工作设备数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>离线设备数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工总产值</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVMacPanelItem</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日产量</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVMacProcess</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工详情</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVMacRuntime</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行时长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1(+%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVMacProcessAbnAreaChart</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工/异常/报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工个数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工用时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异常个数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异常用时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1(%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DKLogPriceTable</name>
    <message>
        <source>款式工价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出表格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除单价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改单价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增单价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入工价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出工价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作员</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>筛选：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>筛选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>款式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已经导出，是否马上打开?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工价设置:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>款式:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单价:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功</source>
        <comment>outcome</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <comment>outcome</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工价无效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该款式已存在工价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增工价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新增%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择要修改的项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在修改工价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择要删除的项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认删除?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在删除...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择文件导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n 行的工价无效，已跳过（第 %1 行）</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>文件无法导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导入……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导出……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工价表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件无法导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询工价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>件数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>价格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工价统计表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>款式不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工价 %1 无法按原值保存：工价最多保存 6 位有效数字，会变成 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工价须小于 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n 行的工价超过 6 位有效数字，无法按原值保存，已跳过（第 %1 行）</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ZVLogExport</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导出……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件无法导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已经导出，是否马上打开?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有可以打开此文件的程序。文件已保存在：
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件夹 %1 不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件夹 %1 不能写入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件无法导出：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZVLogServices</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间不能晚于结束时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OperatorListFile</name>
    <message>
        <source>C 列右边还有内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少用户名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少昵称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名与前面的行重复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单元格超过 %1 个字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单元格是日期、时间或错误值</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
