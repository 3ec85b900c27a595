<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>DesktopUi</name>
    <message>
        <source> Tarea: </source>
        <translation> Task: </translation>
    </message>
    <message>
        <source> Transferencia FTP </source>
        <translation> FTP Transfer </translation>
    </message>
    <message>
        <source>Proceso Total</source>
        <translation>Overall Progress</translation>
    </message>
    <message>
        <source>Descargando Archivo...</source>
        <translation>Downloading file...</translation>
    </message>
</context>
<context>
    <name>DialogButtons</name>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>EngineTexts</name>
    <message>
        <source>Cargando...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Conectando...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Conectado</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Verificando Integridad...</source>
        <translation>Checking integrity...</translation>
    </message>
    <message>
        <source>Integridad Verificada</source>
        <translation>Integrity checked</translation>
    </message>
    <message>
        <source>Configurando...</source>
        <translation>Loading settings...</translation>
    </message>
    <message>
        <source>Configuración Ok!</source>
        <translation>Settings OK!</translation>
    </message>
    <message>
        <source>Revisando Tareas...</source>
        <translation>Checking tasks...</translation>
    </message>
    <message>
        <source>Tareas Ok!</source>
        <translation>Tasks OK!</translation>
    </message>
    <message>
        <source>No se encuentra la Base de Datos de Corvellan</source>
        <translation>The Corvellan database cannot be found</translation>
    </message>
    <message>
        <source>No Se Pudo Crear la Base de Datos de Corvellan</source>
        <translation>Could not create the Corvellan database</translation>
    </message>
    <message>
        <source>No se puede Conectar a la Base de Datos</source>
        <translation>Cannot connect to the database</translation>
    </message>
    <message>
        <source>No Se Pudo Verificar Estructura de la Base de Datos.</source>
        <translation>Could not verify the structure of the database.</translation>
    </message>
    <message>
        <source>No se puede validar la &quot;Base de Datos&quot;. Revise los Permisos.</source>
        <translation>Cannot validate the &quot;Database&quot;. Check the permissions.</translation>
    </message>
    <message>
        <source>Si el problema persiste, consulte con el &quot;Administrador del Sistema&quot;.</source>
        <translation>If the problem persists, contact your &quot;System Administrator&quot;.</translation>
    </message>
    <message>
        <source>No se han agregado Tareas.</source>
        <translation>No tasks have been added.</translation>
    </message>
    <message>
        <source>Haga click en &quot;Nueva&quot; para agregar una.</source>
        <translation>Click &quot;New&quot; to add one.</translation>
    </message>
    <message>
        <source>Existe una Copia de Seguridad en Progreso.</source>
        <translation>A backup is already in progress.</translation>
    </message>
    <message>
        <source>La aplicación se encuentra en proceso de Apagado o Reinicio.</source>
        <translation>The application is about to power off the computer or restart.</translation>
    </message>
    <message>
        <source>Haciendo copia de seguridad </source>
        <translation>Backing up </translation>
    </message>
    <message>
        <source>Progreso Total de la Copia de Seguridad.</source>
        <translation>Overall backup progress.</translation>
    </message>
    <message>
        <source>Creando archivo DB </source>
        <translation>Creating DB file </translation>
    </message>
    <message>
        <source>, espere...</source>
        <translation>, please wait...</translation>
    </message>
    <message>
        <source>Inicio Listado de Archivos...</source>
        <translation>Listing files...</translation>
    </message>
    <message>
        <source>Procesando listado de archivos...</source>
        <translation>Processing file list...</translation>
    </message>
    <message>
        <source>Obteniendo Subdirectorios...</source>
        <translation>Reading subfolders...</translation>
    </message>
    <message>
        <source>Espere...</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>Error al procesar listado de Archivos:</source>
        <translation>Error while processing the file list:</translation>
    </message>
    <message>
        <source>Preparando para comprimir...</source>
        <translation>Preparing to compress...</translation>
    </message>
    <message>
        <source>Comprimiendo Archivos...</source>
        <translation>Compressing files...</translation>
    </message>
    <message>
        <source>Error al crear el archivo ZIP:</source>
        <translation>Error while creating the ZIP file:</translation>
    </message>
    <message>
        <source>Error al comprimir el archivo:</source>
        <translation>Error while compressing the file:</translation>
    </message>
    <message>
        <source>Error al agregar los archivos</source>
        <translation>Error while adding the files</translation>
    </message>
    <message>
        <source>No existe el archivo: </source>
        <translation>File not found: </translation>
    </message>
    <message>
        <source>Transfiriendo Archivo...</source>
        <translation>Transferring file...</translation>
    </message>
    <message>
        <source>No se ha podido copiar el archivo </source>
        <translation>Could not copy the file </translation>
    </message>
    <message>
        <source>No se ha podido tranferir el archivo </source>
        <translation>Could not transfer the file </translation>
    </message>
    <message>
        <source> a la siguiente ruta: </source>
        <translation> to the following path: </translation>
    </message>
    <message>
        <source> a la siguiente ruta </source>
        <translation> to the following path </translation>
    </message>
    <message>
        <source> al sitio FTP </source>
        <translation> to the FTP site </translation>
    </message>
    <message>
        <source>Enviando Notificación...</source>
        <translation>Sending notification...</translation>
    </message>
    <message>
        <source>No se pudo enviar la notificación por Email</source>
        <translation>Could not send the e-mail notification</translation>
    </message>
    <message>
        <source>Registrando Backup...</source>
        <translation>Recording backup...</translation>
    </message>
    <message>
        <source>Finalizado.</source>
        <translation>Finished.</translation>
    </message>
    <message>
        <source>Backup Cancelado</source>
        <translation>Backup cancelled</translation>
    </message>
    <message>
        <source>No se pudo hacer el Backup: </source>
        <translation>Backup failed: </translation>
    </message>
    <message>
        <source>No se pudo mandar la notificación por email del Backup: </source>
        <translation>Could not send the e-mail notification for the backup: </translation>
    </message>
    <message>
        <source>¿ Está seguro de querer eliminar la tarea de copia de seguridad: </source>
        <translation>Are you sure you want to delete the backup task: </translation>
    </message>
    <message>
        <source>También se eliminarán las Copias de Seguridad hechas por esta tarea.</source>
        <translation>The backups made by this task will be deleted as well.</translation>
    </message>
    <message>
        <source>¿ Desea Continuar ?</source>
        <translation>Do you want to continue?</translation>
    </message>
    <message>
        <source>¿ Esta seguro de querer Eliminar la &quot;Copia de Seguridad&quot; ?</source>
        <translation>Are you sure you want to delete this &quot;Backup&quot;?</translation>
    </message>
    <message>
        <source>Nombre de la Copia: </source>
        <translation>Backup name: </translation>
    </message>
    <message>
        <source>Número de la Copia: </source>
        <translation>Backup number: </translation>
    </message>
    <message>
        <source>No se pudo eliminar &quot;Copia de Seguridad&quot; de la DB Backup:</source>
        <translation>Could not delete the &quot;Backup&quot; from the catalogue:</translation>
    </message>
    <message>
        <source>Ningun Backup programado</source>
        <translation>No backup scheduled</translation>
    </message>
    <message>
        <source>Programador Activado</source>
        <translation>Scheduler on</translation>
    </message>
    <message>
        <source>Programador Desactivado</source>
        <translation>Scheduler off</translation>
    </message>
    <message>
        <source> (Ninguna Tarea Agendada)</source>
        <translation> (no tasks scheduled)</translation>
    </message>
    <message>
        <source> (1 Tarea Agendada)</source>
        <translation> (1 task scheduled)</translation>
    </message>
    <message>
        <source> Tareas Agendadas)</source>
        <translation> tasks scheduled)</translation>
    </message>
    <message>
        <source>Esperando para Apagar el Ordenador...</source>
        <translation>Waiting to power off the computer...</translation>
    </message>
    <message>
        <source>Esperando para Reiniciar la Applicación...</source>
        <translation>Waiting to restart the application...</translation>
    </message>
    <message>
        <source>Descargando archivo...</source>
        <translation>Downloading file...</translation>
    </message>
    <message>
        <source>Archivo Descargado</source>
        <translation>File downloaded</translation>
    </message>
    <message>
        <source>Eliminando Copias anteriores...</source>
        <translation>Deleting old backups...</translation>
    </message>
    <message>
        <source>Creando archivo SQL...</source>
        <translation>Creating SQL file...</translation>
    </message>
    <message>
        <source>No se ha podido crear el Archivo de Backup SQL de la Base de Datos</source>
        <translation>The database&apos;s SQL backup file could not be created</translation>
    </message>
    <message>
        <source>Las Contraseñas No Coiciden</source>
        <translation>The Passwords Do Not Match</translation>
    </message>
    <message>
        <source>No se pudo establecer la conexión con la Base de Datos.</source>
        <translation>The connection to the database could not be established.</translation>
    </message>
    <message>
        <source>Revise los datos de conexión </source>
        <translation>Check the connection data of </translation>
    </message>
    <message>
        <source>Revise que tenga instalado el Cliente </source>
        <translation>Check that this client is installed: </translation>
    </message>
    <message>
        <source>Conexión con la Base de Datos, OK...!!!</source>
        <translation>Connection to the database OK!</translation>
    </message>
    <message>
        <source>Conexión con la Base de Datos </source>
        <translation>Connection to the database </translation>
    </message>
    <message>
        <source>, OK...!!!</source>
        <translation> OK!</translation>
    </message>
    <message>
        <source> al sitio FTP</source>
        <translation> to the FTP site</translation>
    </message>
    <message>
        <source>Copia terminada</source>
        <translation>Backup finished</translation>
    </message>
    <message>
        <source>Copia de Seguridad Cancelada</source>
        <translation>Backup cancelled</translation>
    </message>
    <message>
        <source>Ningun archivo para hacer la copia de Seguridad.</source>
        <translation>No files to back up.</translation>
    </message>
    <message>
        <source>No se ha podido crear el Archivo </source>
        <translation>Could not create the file </translation>
    </message>
    <message>
        <source>No se pudo actualizar el catálogo</source>
        <translation>Could not update the catalogue</translation>
    </message>
    <message>
        <source>Verificando la copia...</source>
        <translation>Verifying the copy...</translation>
    </message>
    <message>
        <source>La copia entregada no pasó la verificación: </source>
        <translation>The delivered copy failed verification: </translation>
    </message>
    <message>
        <source>El certificado del servidor FTP no es válido: </source>
        <translation>The FTP server&apos;s certificate is not valid: </translation>
    </message>
    <message>
        <source>El servidor FTP no acepta TLS: </source>
        <translation>The FTP server does not accept TLS: </translation>
    </message>
    <message>
        <source>No se pudo establecer TLS con el servidor FTP: </source>
        <translation>Could not set up TLS with the FTP server: </translation>
    </message>
    <message>
        <source>No se indicó el servidor FTP</source>
        <translation>No FTP server was given</translation>
    </message>
</context>
<context>
    <name>LogTexts</name>
    <message>
        <source>Error al crear el archivo ZIP:</source>
        <translation>Error while creating the ZIP file:</translation>
    </message>
    <message>
        <source>No existe el archivo: </source>
        <translation>File not found: </translation>
    </message>
    <message>
        <source>Error al comprimir el archivo:</source>
        <translation>Error while compressing the file:</translation>
    </message>
    <message>
        <source>Enlace simbólico Comprimido: </source>
        <translation>Symbolic link compressed: </translation>
    </message>
    <message>
        <source>Archivo Comprimido: </source>
        <translation>File compressed: </translation>
    </message>
    <message>
        <source>Error al agregar los archivos: </source>
        <translation>Error while adding the files: </translation>
    </message>
    <message>
        <source>Error al agregar los archivos</source>
        <translation>Error while adding the files</translation>
    </message>
    <message>
        <source>Total de Archivos Comprimidos </source>
        <translation>Total files compressed </translation>
    </message>
    <message>
        <source>Nombre Archivo Zip -&gt; </source>
        <translation>Zip file name -&gt; </translation>
    </message>
    <message>
        <source> KB)</source>
        <translation> KB)</translation>
    </message>
    <message>
        <source>Error[101], No se ha podido crear el Archivo </source>
        <translation>Error[101], Could not create the file </translation>
    </message>
    <message>
        <source>Error[102], No se pudo actualizar el catálogo (%1): %2</source>
        <translation>Error[102], Could not update the catalogue (%1): %2</translation>
    </message>
    <message>
        <source>Registro de la Copia de Seguridad Id: </source>
        <translation>Log of the backup Id: </translation>
    </message>
    <message>
        <source>Corvellan v.</source>
        <translation>Corvellan v.</translation>
    </message>
    <message>
        <source>Inicio Copia de Seguridad </source>
        <translation>Backup started </translation>
    </message>
    <message>
        <source>Inicio Creacion Archivo Dump...</source>
        <translation>Dump file creation started...</translation>
    </message>
    <message>
        <source>Error[-201], No se ha podido crear el Archivo de Backup SQL de la Base de Datos</source>
        <translation>Error[-201], Could not create the SQL backup file of the database</translation>
    </message>
    <message>
        <source>Nombre Archivo SQL -&gt; </source>
        <translation>SQL file name -&gt; </translation>
    </message>
    <message>
        <source>Fin Creacion Archivo Dump...</source>
        <translation>Dump file creation finished...</translation>
    </message>
    <message>
        <source>Inicio Listado de Archivos...</source>
        <translation>Listing files started...</translation>
    </message>
    <message>
        <source>Inicio Compresión de Archivos...</source>
        <translation>Compressing files started...</translation>
    </message>
    <message>
        <source>Fin Compresión de Archivos</source>
        <translation>Compressing files finished</translation>
    </message>
    <message>
        <source>Ningun archivo para hacer la copia de Seguridad.</source>
        <translation>No files to back up.</translation>
    </message>
    <message>
        <source>Inicio Transferencia Archivo...</source>
        <translation>File transfer started...</translation>
    </message>
    <message>
        <source>Error[301] No se ha podido copiar el archivo %1 a la siguiente ruta %2</source>
        <translation>Error[301] Could not copy the file %1 to the path %2</translation>
    </message>
    <message>
        <source>Error[302] No se ha podido tranferir el archivo %1 al sitio FTP</source>
        <translation>Error[302] Could not transfer the file %1 to the FTP site</translation>
    </message>
    <message>
        <source>Fin Transferencia Archivo</source>
        <translation>File transfer finished</translation>
    </message>
    <message>
        <source>]: Fin Copia de Seguridad</source>
        <translation>]: Backup finished</translation>
    </message>
    <message>
        <source>Inicio Envio Notificación por Email...</source>
        <translation>Sending the email notification started...</translation>
    </message>
    <message>
        <source>Fin Envio Notificación por Email</source>
        <translation>Sending the email notification finished</translation>
    </message>
    <message>
        <source>La carpeta de la copia </source>
        <translation>The folder of copy </translation>
    </message>
    <message>
        <source> ya existe y no tiene registro: se usa el número </source>
        <translation> already exists and has no record: using number </translation>
    </message>
    <message>
        <source>Copia verificada: %1 archivos, %2 bytes</source>
        <translation>Copy verified: %1 files, %2 bytes</translation>
    </message>
    <message>
        <source>Error en la copia entregada: </source>
        <translation>Error in the delivered copy: </translation>
    </message>
    <message>
        <source>La copia entregada no pasó la verificación: </source>
        <translation>The delivered copy failed verification: </translation>
    </message>
    <message>
        <source> (y %1 errores más)</source>
        <translation> (and %1 more errors)</translation>
    </message>
    <message>
        <source>Error al procesar listado de Archivos:</source>
        <translation>Error while processing the file list:</translation>
    </message>
    <message>
        <source>es una tubería (FIFO)</source>
        <translation>is a pipe (FIFO)</translation>
    </message>
    <message>
        <source>es un socket</source>
        <translation>is a socket</translation>
    </message>
    <message>
        <source>es un dispositivo</source>
        <translation>is a device</translation>
    </message>
    <message>
        <source>no es un archivo regular</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>Archivo omitido: </source>
        <translation>File skipped: </translation>
    </message>
    <message>
        <source>Carpeta de copias omitida: </source>
        <translation>Copies folder skipped: </translation>
    </message>
    <message>
        <source>, Ruta:</source>
        <translation>, Path:</translation>
    </message>
    <message>
        <source>El archivo se copio a </source>
        <translation>The file was copied to </translation>
    </message>
    <message>
        <source>Error[501] </source>
        <translation>Error[501] </translation>
    </message>
    <message>
        <source>Corvellan ::: Copia de Seguridad</source>
        <translation>Corvellan ::: Backup</translation>
    </message>
    <message>
        <source> se ha hecho, pero con errores...!!!</source>
        <translation> was made, but with errors...!!!</translation>
    </message>
    <message>
        <source>[Revisar]</source>
        <translation>[Check]</translation>
    </message>
    <message>
        <source> ha fallado...!!!</source>
        <translation> has failed...!!!</translation>
    </message>
    <message>
        <source>[Falló]</source>
        <translation>[Failed]</translation>
    </message>
    <message>
        <source> se ha hecho satisfactoriamente...!!!</source>
        <translation> was made successfully...!!!</translation>
    </message>
    <message>
        <source>[Ok]</source>
        <translation>[Ok]</translation>
    </message>
    <message>
        <source>Notificacion envíada a </source>
        <translation>Notification sent to </translation>
    </message>
    <message>
        <source>Error al envíar la notificación a </source>
        <translation>Error sending the notification to </translation>
    </message>
    <message>
        <source>[Backup Id] : </source>
        <translation>[Backup Id] : </translation>
    </message>
    <message>
        <source>No se pudo transferir el archivo </source>
        <translation>Could not transfer the file </translation>
    </message>
    <message>
        <source> al sitio FTP: </source>
        <translation> to the FTP site: </translation>
    </message>
    <message>
        <source>Transferir al sitio FTP Cancelado.</source>
        <translation>Transfer to the FTP site cancelled.</translation>
    </message>
    <message>
        <source>El archivo </source>
        <translation>The file </translation>
    </message>
    <message>
        <source> se transfirio al sitio FTP</source>
        <translation> was transferred to the FTP site</translation>
    </message>
    <message>
        <source>Reintento %1 de %2 del archivo %3 en %4 segundos: FTP ERROR[%5]: %6</source>
        <translation>Retry %1 of %2 of the file %3 in %4 seconds: FTP ERROR[%5]: %6</translation>
    </message>
    <message>
        <source>El sitio FTP no informa el tamaño de &quot;%1&quot;: no se comparó</source>
        <translation>The FTP site does not report the size of &quot;%1&quot;: not compared</translation>
    </message>
    <message>
        <source>La copia de seguridad, &quot;%1&quot;</source>
        <translation>The backup, &quot;%1&quot;</translation>
    </message>
    <message>
        <source>[Notificacion Backup] : &quot;%1&quot;</source>
        <translation>[Backup Notification] : &quot;%1&quot;</translation>
    </message>
    <message>
        <source>vacío</source>
        <translation>empty</translation>
    </message>
    <message>
        <source>en blanco</source>
        <translation>blank</translation>
    </message>
    <message>
        <source>no puede ser &quot;.&quot; ni &quot;..&quot;</source>
        <translation>cannot be &quot;.&quot; or &quot;..&quot;</translation>
    </message>
    <message>
        <source>contiene &quot;/&quot;</source>
        <translation>contains &quot;/&quot;</translation>
    </message>
    <message>
        <source>contiene un carácter nulo</source>
        <translation>contains a null character</translation>
    </message>
    <message>
        <source>archivo de la base de datos </source>
        <translation>database file </translation>
    </message>
    <message>
        <source>estado incremental</source>
        <translation>incremental state</translation>
    </message>
    <message>
        <source>No se pudo leer la llave de encriptación: </source>
        <translation>Could not read the encryption key: </translation>
    </message>
    <message>
        <source>Un archivo de base de datos no se pudo agregar a la copia.</source>
        <translation>A database file could not be added to the copy.</translation>
    </message>
    <message>
        <source>registro de la copia </source>
        <translation>record of copy </translation>
    </message>
    <message>
        <source>No se pudo volver al sitio FTP para comprobar la copia: </source>
        <translation>Could not return to the FTP site to check the copy: </translation>
    </message>
    <message>
        <source>No se pudo crear la carpeta para leer la copia: </source>
        <translation>Could not create the folder to read the copy: </translation>
    </message>
    <message>
        <source>Error al obtener el tamaño:</source>
        <translation>Error while getting the size:</translation>
    </message>
    <message>
        <source>[Carpeta][Filtro][</source>
        <translation>[Folder][Filter][</translation>
    </message>
    <message>
        <source>No se pudo crear la carpeta temporal en </source>
        <translation>Could not create the temporary folder in </translation>
    </message>
    <message>
        <source>Error[601] Eliminar Backup, </source>
        <translation>Error[601] Delete Backup, </translation>
    </message>
    <message>
        <source>No se pudo conectar al sitio FTP para comprobar la copia: </source>
        <translation>Could not connect to the FTP site to check the copy: </translation>
    </message>
    <message>
        <source>El archivo &quot;%1&quot; tiene %2 bytes en el sitio FTP y %3 en la copia local</source>
        <translation>The file &quot;%1&quot; has %2 bytes on the FTP site and %3 in the local copy</translation>
    </message>
    <message>
        <source>No se pudo conectar al sitio FTP para leer la copia: </source>
        <translation>Could not connect to the FTP site to read the copy: </translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; no es un nombre de carpeta válido (%3)</source>
        <translation>%1 &quot;%2&quot; is not a valid folder name (%3)</translation>
    </message>
    <message>
        <source>Filename &quot;%1&quot; no es un nombre de archivo ZIP válido (debe terminar en &quot;.zip&quot;)</source>
        <translation>Filename &quot;%1&quot; is not a valid ZIP file name (it must end in &quot;.zip&quot;)</translation>
    </message>
    <message>
        <source>Ruta &quot;%1&quot; no es una carpeta válida (vacía)</source>
        <translation>Path &quot;%1&quot; is not a valid folder (empty)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; es un enlace simbólico</source>
        <translation>&quot;%1&quot; is a symbolic link</translation>
    </message>
    <message>
        <source>No se pudo descargar &quot;%1&quot; del sitio FTP: %2</source>
        <translation>Could not download &quot;%1&quot; from the FTP site: %2</translation>
    </message>
    <message>
        <source>El certificado del servidor FTP no es válido: </source>
        <translation>The FTP server&apos;s certificate is not valid: </translation>
    </message>
    <message>
        <source>El servidor FTP no acepta TLS: </source>
        <translation>The FTP server does not accept TLS: </translation>
    </message>
    <message>
        <source>No se pudo establecer TLS con el servidor FTP: </source>
        <translation>Could not set up TLS with the FTP server: </translation>
    </message>
    <message>
        <source>No se indicó el servidor FTP</source>
        <translation>No FTP server was given</translation>
    </message>
    <message>
        <source>Nombre no válido: </source>
        <translation>Invalid name: </translation>
    </message>
    <message>
        <source>No se pudo abrir </source>
        <translation>Could not open </translation>
    </message>
    <message>
        <source>No se pudo leer </source>
        <translation>Could not read </translation>
    </message>
    <message>
        <source>No se pudo crear </source>
        <translation>Could not create </translation>
    </message>
    <message>
        <source>No se pudo escribir </source>
        <translation>Could not write </translation>
    </message>
</context>
<context>
    <name>ScheduleStatus</name>
    <message>
        <source>%1, %2 de %3 de %4 a las %5:%6 %7</source>
        <translation>%1, %3 %2, %4 at %5:%6 %7</translation>
    </message>
    <message>
        <source>Próximo Backup: </source>
        <translation>Next backup: </translation>
    </message>
</context>
<context>
    <name>StoredValueTexts</name>
    <message>
        <source>Horaria</source>
        <translation>Hourly</translation>
    </message>
    <message>
        <source>Diaria</source>
        <translation>Daily</translation>
    </message>
    <message>
        <source>Semanal</source>
        <translation>Weekly</translation>
    </message>
    <message>
        <source>Mensual</source>
        <translation>Monthly</translation>
    </message>
    <message>
        <source>Todos los días</source>
        <translation>Every day</translation>
    </message>
    <message>
        <source>Solo días de semana</source>
        <translation>Weekdays only</translation>
    </message>
    <message>
        <source>Solo fines de semana</source>
        <translation>Weekends only</translation>
    </message>
    <message>
        <source>Domingo</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>Lunes</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Martes</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Miércoles</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Jueves</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Viernes</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Sábado</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>1º</source>
        <translation>1st</translation>
    </message>
    <message>
        <source>2º</source>
        <translation>2nd</translation>
    </message>
    <message>
        <source>3º</source>
        <translation>3rd</translation>
    </message>
    <message>
        <source>4º</source>
        <translation>4th</translation>
    </message>
    <message>
        <source>5º</source>
        <translation>5th</translation>
    </message>
    <message>
        <source>6º</source>
        <translation>6th</translation>
    </message>
    <message>
        <source>7º</source>
        <translation>7th</translation>
    </message>
    <message>
        <source>8º</source>
        <translation>8th</translation>
    </message>
    <message>
        <source>9º</source>
        <translation>9th</translation>
    </message>
    <message>
        <source>10º</source>
        <translation>10th</translation>
    </message>
    <message>
        <source>11º</source>
        <translation>11th</translation>
    </message>
    <message>
        <source>12º</source>
        <translation>12th</translation>
    </message>
    <message>
        <source>13º</source>
        <translation>13th</translation>
    </message>
    <message>
        <source>14º</source>
        <translation>14th</translation>
    </message>
    <message>
        <source>15º</source>
        <translation>15th</translation>
    </message>
    <message>
        <source>16º</source>
        <translation>16th</translation>
    </message>
    <message>
        <source>17º</source>
        <translation>17th</translation>
    </message>
    <message>
        <source>18º</source>
        <translation>18th</translation>
    </message>
    <message>
        <source>19º</source>
        <translation>19th</translation>
    </message>
    <message>
        <source>20º</source>
        <translation>20th</translation>
    </message>
    <message>
        <source>21º</source>
        <translation>21st</translation>
    </message>
    <message>
        <source>22º</source>
        <translation>22nd</translation>
    </message>
    <message>
        <source>23º</source>
        <translation>23rd</translation>
    </message>
    <message>
        <source>24º</source>
        <translation>24th</translation>
    </message>
    <message>
        <source>25º</source>
        <translation>25th</translation>
    </message>
    <message>
        <source>26º</source>
        <translation>26th</translation>
    </message>
    <message>
        <source>27º</source>
        <translation>27th</translation>
    </message>
    <message>
        <source>28º</source>
        <translation>28th</translation>
    </message>
    <message>
        <source>a.m.</source>
        <translation>AM</translation>
    </message>
    <message>
        <source>p.m.</source>
        <translation>PM</translation>
    </message>
    <message>
        <source>A los %1 minutos de cada hora</source>
        <translation>At minute %1 of every hour</translation>
    </message>
    <message>
        <source>Los días %1 a las %2</source>
        <translation>Every %1 at %2</translation>
    </message>
    <message>
        <source>Todos los %1 de cada mes, a las %2</source>
        <translation>On the %1 of every month at %2</translation>
    </message>
    <message>
        <source>Los días habiles a las %1</source>
        <translation>Weekdays at %1</translation>
    </message>
    <message>
        <source>Los fines de semana a las %1</source>
        <translation>Weekends at %1</translation>
    </message>
    <message>
        <source>Todos los días a las %1</source>
        <translation>Every day at %1</translation>
    </message>
    <message>
        <source>Incluir (%1)</source>
        <translation>Include (%1)</translation>
    </message>
    <message>
        <source>Excluir (%1)</source>
        <translation>Exclude (%1)</translation>
    </message>
    <message>
        <source>Todos los Archivos (*.*)</source>
        <translation>All Files (*.*)</translation>
    </message>
</context>
<context>
    <name>TaskAcceptance</name>
    <message>
        <source>Debe ingresar un nombre para la Copia de Seguridad</source>
        <translation>You must enter a name for the backup</translation>
    </message>
    <message>
        <source>El nombre de la Copia de Seguridad se usa como nombre de carpeta en el destino: no puede quedar en blanco, ser &quot;.&quot; o &quot;..&quot;, ni contener &quot;/&quot;.</source>
        <translation>The backup name is used as a folder name at the destination: it cannot be blank, be &quot;.&quot; or &quot;..&quot;, or contain &quot;/&quot;.</translation>
    </message>
    <message>
        <source>Debe ingresar un nombre para el archivo de Copia de Seguridad</source>
        <translation>You must enter a name for the backup file</translation>
    </message>
    <message>
        <source>El nombre del archivo de la Copia de Seguridad debe ser un nombre de archivo simple: no puede quedar en blanco, ser &quot;.&quot; o &quot;..&quot;, ni contener &quot;/&quot;.</source>
        <translation>The backup file name must be a plain file name: it cannot be blank, be &quot;.&quot; or &quot;..&quot;, or contain &quot;/&quot;.</translation>
    </message>
    <message>
        <source>No se han agregado Base de Datos a Resguardar</source>
        <translation>No databases have been added to back up</translation>
    </message>
    <message>
        <source>No ha seleccionado ni Archivos ni Carpetas para hacer la Copia de Seguridad</source>
        <translation>You have not selected any files or folders to back up</translation>
    </message>
    <message>
        <source>Debe ingresar el Servifor FTP</source>
        <translation>You must enter the FTP server</translation>
    </message>
    <message>
        <source>Debe ingresar el Usuario FTP</source>
        <translation>You must enter the FTP user</translation>
    </message>
    <message>
        <source>Las contraseñas del servidor Ftp No coinciden</source>
        <translation>The FTP server passwords do not match</translation>
    </message>
    <message>
        <source>El puerto del servidor FTP debe ser un número entre 1 y 65535.</source>
        <translation>The FTP server port must be a number between 1 and 65535.</translation>
    </message>
    <message>
        <source>La contraseña FTP está en blanco. ¿ Desea Continuar ?</source>
        <translation>The FTP password is blank. Do you want to continue?</translation>
    </message>
    <message>
        <source>Debe ingresar la carpeta de destino</source>
        <translation>You must enter the destination folder</translation>
    </message>
    <message>
        <source>La carpeta de destino está dentro de la carpeta &quot;%1&quot;, que se copia: las copias guardadas allí no se incluirán en las copias siguientes. ¿ Desea Continuar ?</source>
        <translation>The destination folder is inside the folder &quot;%1&quot;, which is backed up: the copies kept there will not be included in the following copies. Do you want to continue?</translation>
    </message>
    <message>
        <source>El tamaño personalizado debe ser un número entero de megabytes mayor que cero.</source>
        <translation>The custom size must be a whole number of megabytes greater than zero.</translation>
    </message>
    <message>
        <source>Las llaves de encriptación No coinciden</source>
        <translation>The encryption keys do not match</translation>
    </message>
</context>
<context>
    <name>WorkProgressText</name>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>quedan %1</source>
        <translation>%1 left</translation>
    </message>
</context>
<context>
    <name>corvellan::FileColumnsModel</name>
    <message>
        <source>Carpeta</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>corvellan::HistoryTableModel</name>
    <message>
        <source>Nº</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Fecha</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Duración</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Ruta</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>Archivos</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Tamaño (Kb)</source>
        <translation>Size (KB)</translation>
    </message>
    <message>
        <source>Velocidad (Kb/Seg)</source>
        <translation>Speed (KB/s)</translation>
    </message>
    <message>
        <source>Nombre del Archivo</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>Partes</source>
        <translation>Parts</translation>
    </message>
</context>
<context>
    <name>corvellan::PickerFolderOptionsGroup</name>
    <message>
        <source> Opciones de Carpeta </source>
        <translation> Folder Options </translation>
    </message>
    <message>
        <source>Todos los Archivos</source>
        <translation>All Files</translation>
    </message>
    <message>
        <source>Incluir los Siguientes Archivos (ejemplo: *.doc;*.xls;*.txt)</source>
        <translation>Include the Following Files (example: *.doc;*.xls;*.txt)</translation>
    </message>
    <message>
        <source>Excluir los Siguientes Archivos</source>
        <translation>Exclude the Following Files</translation>
    </message>
    <message>
        <source>Incluir Subcarpetas</source>
        <translation>Include Subfolders</translation>
    </message>
</context>
<context>
    <name>corvellan::RestoreEntryModel</name>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Tamaño</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Fecha</source>
        <translation>Date</translation>
    </message>
</context>
<context>
    <name>corvellan::TFAcercaDe</name>
    <message>
        <source>Acerca de...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Versión: </source>
        <translation>Version: </translation>
    </message>
</context>
<context>
    <name>corvellan::TFApagarEquipo</name>
    <message>
        <source>Apagar el Equipo</source>
        <translation>Power Off the Computer</translation>
    </message>
    <message>
        <source> Corvellan Apagado Automático </source>
        <translation> Corvellan Automatic Power-Off </translation>
    </message>
    <message>
        <source>El programa Corvellan, apagará en forma automática el equipo, si no desea apagarlo, presione el botón &quot;No Apagar&quot;.</source>
        <translation>Corvellan will power off the computer automatically; if you do not want it to, press the &quot;Do Not Power Off&quot; button.</translation>
    </message>
    <message>
        <source>De lo contrario cierre todos los programas y espere a que se apague en forma automática, presione &quot;Apagar&quot; si no desea esperar la cuenta regresiva.</source>
        <translation>Otherwise close all programs and wait for the computer to power off by itself; press &quot;Power Off Now&quot; if you do not want to wait for the countdown.</translation>
    </message>
    <message>
        <source>Apagar en</source>
        <translation>Powering off in</translation>
    </message>
    <message>
        <source>segundos</source>
        <translation>seconds</translation>
    </message>
    <message>
        <source>Apagar Ahora</source>
        <translation>Power Off Now</translation>
    </message>
    <message>
        <source>No Apagar</source>
        <translation>Do Not Power Off</translation>
    </message>
</context>
<context>
    <name>corvellan::TFAsistenteCadenaConexion</name>
    <message>
        <source>Asistente Configuración</source>
        <translation>Configuration Wizard</translation>
    </message>
    <message>
        <source>Seguridad integrada (SSPI)</source>
        <translation>Integrated security (SSPI)</translation>
    </message>
    <message>
        <source>Guardar la información de seguridad</source>
        <translation>Persist security information</translation>
    </message>
    <message>
        <source>Proveedor:</source>
        <translation>Provider:</translation>
    </message>
    <message>
        <source>Servidor:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Base de Datos:</source>
        <translation>Database:</translation>
    </message>
    <message>
        <source>Usuario:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Contraseña:</source>
        <translation>Password:</translation>
    </message>
</context>
<context>
    <name>corvellan::TFBarraDeProgreso</name>
    <message>
        <source>Estado de la &quot;Copia de Seguridad&quot;</source>
        <translation>&quot;Backup&quot; Status</translation>
    </message>
    <message>
        <source> Parcial </source>
        <translation> Partial </translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>corvellan::TFClaveCopia</name>
    <message>
        <source>Llave de la copia</source>
        <translation>Backup Key</translation>
    </message>
</context>
<context>
    <name>corvellan::TFConfiguracion</name>
    <message>
        <source>Configuración</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Correo electrónico</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Registro de Sucesos</source>
        <translation>Event Log</translation>
    </message>
    <message>
        <source>Seleccionar Carpeta</source>
        <translation>Select Folder</translation>
    </message>
    <message>
        <source> Inicio Automático </source>
        <translation> Automatic Start </translation>
    </message>
    <message>
        <source>Iniciar como servicio</source>
        <translation>Start as a service</translation>
    </message>
    <message>
        <source>Ejecutar minimizado</source>
        <translation>Run minimized</translation>
    </message>
    <message>
        <source> Apagado Automático </source>
        <translation> Automatic Power-off </translation>
    </message>
    <message>
        <source>Apagar el equipo después de la siguiente copia de seguridad</source>
        <translation>Power off the computer after the following backup</translation>
    </message>
    <message>
        <source>Solo apagar si se hace en forma automática</source>
        <translation>Only power off if it runs automatically</translation>
    </message>
    <message>
        <source> Mensajes </source>
        <translation> Messages </translation>
    </message>
    <message>
        <source>Mostrar Mensajes de Error</source>
        <translation>Show Error Messages</translation>
    </message>
    <message>
        <source> Actualización </source>
        <translation> Update </translation>
    </message>
    <message>
        <source>Buscar actualizaciones en forma automática</source>
        <translation>Check for updates automatically</translation>
    </message>
    <message>
        <source>Usar Asistente</source>
        <translation>Use Wizard</translation>
    </message>
    <message>
        <source>Notificar a esta dirección una vez finalizada la copia de seguridad:</source>
        <translation>Notify this address when the backup has finished:</translation>
    </message>
    <message>
        <source>Para especificar mas de una dirección de Email, separar por punto y copma (;)</source>
        <translation>To enter more than one e-mail address, separate them with a semicolon (;)</translation>
    </message>
    <message>
        <source>Servidor de salida (SMTP):</source>
        <translation>Outgoing server (SMTP):</translation>
    </message>
    <message>
        <source>Puerto:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Prioridad del mensaje:</source>
        <translation>Message priority:</translation>
    </message>
    <message>
        <source>Alta</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Baja</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Email del remitente:</source>
        <translation>Sender&apos;s e-mail:</translation>
    </message>
    <message>
        <source>Este servidor precisa una conexión cifrada (SSL)</source>
        <translation>This server requires an encrypted connection (SSL)</translation>
    </message>
    <message>
        <source>Mi servidor de salida (SMTP) requiere autenticación</source>
        <translation>My outgoing server (SMTP) requires authentication</translation>
    </message>
    <message>
        <source> Autenticación SMTP </source>
        <translation> SMTP Authentication </translation>
    </message>
    <message>
        <source>Usuario:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Contraseña:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Envíar Email de Prueba</source>
        <translation>Send Test E-mail</translation>
    </message>
    <message>
        <source>Enviando</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>Grabar los Registros de Sucesos en el siguiente directorio:</source>
        <translation>Save the Event Logs in the following folder:</translation>
    </message>
    <message>
        <source>Examinar...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>Anexar al Correo Electrónico</source>
        <translation>Attach to the E-mail</translation>
    </message>
    <message>
        <source>Grabar Histórico de Copias de Seguridad</source>
        <translation>Keep Backup History</translation>
    </message>
    <message>
        <source>Monitorear</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Debe seleccionar después de que &quot;Copia de seguridad&quot; se apagará el equipo</source>
        <translation>You must select after which &quot;Backup&quot; the computer will be powered off</translation>
    </message>
    <message>
        <source>La contraseña no puede estar en Blanco</source>
        <translation>The password cannot be blank</translation>
    </message>
    <message>
        <source>No coinciden las contraseñas</source>
        <translation>The passwords do not match</translation>
    </message>
    <message>
        <source>En email se envío Correctamente.</source>
        <translation>The e-mail was sent successfully.</translation>
    </message>
    <message>
        <source>Error al envíar el email</source>
        <translation>Error sending the e-mail</translation>
    </message>
    <message>
        <source>Verificar la copia después de entregarla</source>
        <translation>Verify the copy after delivering it</translation>
    </message>
    <message>
        <source>Ejecutar la Aplicación al Iniciar la Sesión</source>
        <translation>Run the Application when You Log In</translation>
    </message>
    <message>
        <source>Idioma de los registros y avisos:</source>
        <translation>Language of the logs and notifications:</translation>
    </message>
    <message>
        <source>smtp.ingrese.su.servidor</source>
        <translation>smtp.enter.your.server</translation>
    </message>
</context>
<context>
    <name>corvellan::TFElegirCopia</name>
    <message>
        <source>Abrir archivo...</source>
        <translation>Open File...</translation>
    </message>
    <message>
        <source>Elegir la copia a restaurar</source>
        <translation>Choose the Backup to Restore</translation>
    </message>
    <message>
        <source>No hay copias en el historial de este equipo. Abra el archivo de una copia (el .zip de su carpeta).</source>
        <translation>There are no backups in this computer&apos;s history. Open the file of a backup (the .zip in its folder).</translation>
    </message>
    <message>
        <source>Elija una copia del historial, o abra el archivo de una copia.</source>
        <translation>Choose a backup from the history, or open the file of a backup.</translation>
    </message>
    <message>
        <source>Tarea / Copia</source>
        <translation>Task / Backup</translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Fecha</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Volúmenes</source>
        <translation>Volumes</translation>
    </message>
    <message>
        <source>Ubicación</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Copia %1</source>
        <translation>Backup %1</translation>
    </message>
    <message>
        <source>Incremental</source>
        <translation>Incremental</translation>
    </message>
    <message>
        <source>Completa</source>
        <translation>Full</translation>
    </message>
    <message>
        <source>Servidor FTP</source>
        <translation>FTP server</translation>
    </message>
    <message>
        <source>Abrir el archivo de una copia</source>
        <translation>Open the File of a Backup</translation>
    </message>
    <message>
        <source>Copias de seguridad (*.zip *.ZIP *.enc *.ENC);;Todos los archivos (*)</source>
        <translation>Backups (*.zip *.ZIP *.enc *.ENC);;All files (*)</translation>
    </message>
</context>
<context>
    <name>corvellan::TFFichaMotorDB</name>
    <message>
        <source>Configuración de Base de Datos</source>
        <translation>Database Settings</translation>
    </message>
    <message>
        <source> Configuracion de la Base de Datos a Resguardar </source>
        <translation> Settings of the Database to Back Up </translation>
    </message>
    <message>
        <source>Motor de Base de datos:</source>
        <translation>Database engine:</translation>
    </message>
    <message>
        <source>Probar Conexión</source>
        <translation>Test Connection</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>TCP/IP</source>
        <translation>TCP/IP</translation>
    </message>
    <message>
        <source>Servidor / Puerto TCP:</source>
        <translation>Server / TCP Port:</translation>
    </message>
    <message>
        <source>Nombre de la Base de Datos:</source>
        <translation>Database name:</translation>
    </message>
    <message>
        <source>Asistente Configuración</source>
        <translation>Configuration Wizard</translation>
    </message>
    <message>
        <source>Cadena de Conexión:</source>
        <translation>Connection String:</translation>
    </message>
    <message>
        <source>Autenticación de Windows</source>
        <translation>Windows Authentication</translation>
    </message>
    <message>
        <source>Usuario:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Contraseña:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Repetir Contraseña:</source>
        <translation>Repeat Password:</translation>
    </message>
    <message>
        <source>Las contraseñas de la Base de datos a Resguardar NO coinciden.</source>
        <translation>The passwords of the database to back up do NOT match.</translation>
    </message>
    <message>
        <source>Las Contraseñas No Coinciden</source>
        <translation>The Passwords Do Not Match</translation>
    </message>
</context>
<context>
    <name>corvellan::TFMensaje</name>
    <message>
        <source>Actualizando Agenda, Espere...</source>
        <translation>Updating schedule, please wait...</translation>
    </message>
</context>
<context>
    <name>corvellan::TFOpcionesDeCarpeta</name>
    <message>
        <source>Opciones de Carpeta</source>
        <translation>Folder Options</translation>
    </message>
    <message>
        <source>Carpeta:</source>
        <translation>Folder:</translation>
    </message>
</context>
<context>
    <name>corvellan::TFPrincipal</name>
    <message>
        <source>Detalle Ultima de la Ultima Copia de Seguridad  Ejecutada</source>
        <translation>Details of the last backup run</translation>
    </message>
    <message>
        <source>Actualizar Tareas</source>
        <translation>Refresh tasks</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Detener</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Histórico</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Tareas</source>
        <translation>Tasks</translation>
    </message>
    <message>
        <source>Eliminar Copia De Seguridad</source>
        <translation>Delete this backup</translation>
    </message>
    <message>
        <source>Ayuda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Actualizar Corvellan</source>
        <translation>Update Corvellan</translation>
    </message>
    <message>
        <source>Archivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Herramientas</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Tareas de &quot;Copias de Seguridad&quot;</source>
        <translation>&quot;Backup&quot; Tasks</translation>
    </message>
    <message>
        <source>Lista de Tareas de &quot;Copias de Seguridad&quot;</source>
        <translation>List of &quot;Backup&quot; tasks</translation>
    </message>
    <message>
        <source>Registro de &quot;Copias de Seguridad&quot;</source>
        <translation>&quot;Backup&quot; History</translation>
    </message>
    <message>
        <source>Modificado</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>Tamaño</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Existe</source>
        <translation>Exists</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Programador Desactivado</source>
        <translation>Scheduler off</translation>
    </message>
    <message>
        <source>Corvellan &quot;Resguardo de Datos&quot;</source>
        <translation>Corvellan &quot;Data Backup&quot;</translation>
    </message>
    <message>
        <source>%1: esta función todavía no está disponible en esta versión de Corvellan.</source>
        <translation>%1: this feature is not available yet in this version of Corvellan.</translation>
    </message>
    <message>
        <source>No se puede modificar la Tarea mientras se hace su Copia de Seguridad.</source>
        <translation>The task cannot be changed while its backup is running.</translation>
    </message>
    <message>
        <source>No se encuentra el programa de restauración %1</source>
        <translation>The restore program %1 cannot be found</translation>
    </message>
    <message>
        <source>No se pudo iniciar el programa de restauración %1</source>
        <translation>Could not start the restore program %1</translation>
    </message>
    <message>
        <source>No se encuentra el archivo de ayuda %1</source>
        <translation>The help file %1 cannot be found</translation>
    </message>
    <message>
        <source>Si</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Seleccione la carpeta de destino:</source>
        <translation>Choose the destination folder:</translation>
    </message>
    <message>
        <source>La &quot;Copia de Seguridad&quot; que desea Restaurar, se encuentra en un servidor FTP.
¿ Desea descargarlo ahora ?</source>
        <translation>The &quot;Backup&quot; you want to restore is on an FTP server.
Do you want to download it now?</translation>
    </message>
    <message>
        <source>No se pudo bajar el Archivo desde el servidor FTP</source>
        <translation>Could not download the file from the FTP server</translation>
    </message>
    <message>
        <source>&amp;Nueva</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Modificar</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Eliminar</source>
        <translation>De&amp;lete</translation>
    </message>
    <message>
        <source>Detalle &amp;Ultima Copia</source>
        <translation>Last Backup &amp;Details</translation>
    </message>
    <message>
        <source>&amp;Duplicar</source>
        <translation>D&amp;uplicate</translation>
    </message>
    <message>
        <source>&amp;Duplicar Tarea</source>
        <translation>D&amp;uplicate Task</translation>
    </message>
    <message>
        <source>&amp;Copiar Linea de Comandos al Portapapeles</source>
        <translation>&amp;Copy Command Line to Clipboard</translation>
    </message>
    <message>
        <source>&amp;Actualizar</source>
        <translation>&amp;Refresh</translation>
    </message>
    <message>
        <source>&amp;Iniciar Copia</source>
        <translation>&amp;Start Backup</translation>
    </message>
    <message>
        <source>&amp;Iniciar Copia de Seguridad</source>
        <translation>&amp;Start Backup</translation>
    </message>
    <message>
        <source>&amp;Detener Copia</source>
        <translation>St&amp;op Backup</translation>
    </message>
    <message>
        <source>&amp;Restaurar Copia</source>
        <translation>&amp;Restore Backup</translation>
    </message>
    <message>
        <source>&amp;Eliminar Copia</source>
        <translation>&amp;Delete Backup</translation>
    </message>
    <message>
        <source>Detalle de &amp;la Copia</source>
        <translation>Backup Detai&amp;ls</translation>
    </message>
    <message>
        <source>&amp;Configuración</source>
        <translation>Se&amp;ttings</translation>
    </message>
    <message>
        <source>&amp;Minimizar en System Tray</source>
        <translation>&amp;Minimize to System Tray</translation>
    </message>
    <message>
        <source>R&amp;einicar Aplicación</source>
        <translation>Restart &amp;Application</translation>
    </message>
    <message>
        <source>&amp;Salir</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Consulta de la Ayuda</source>
        <translation>Help &amp;Contents</translation>
    </message>
    <message>
        <source>&amp;Actualizar Corvellan</source>
        <translation>&amp;Update Corvellan</translation>
    </message>
    <message>
        <source>Acerca d&amp;e...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>&amp;Abrir Corvellan</source>
        <translation>&amp;Open Corvellan</translation>
    </message>
    <message>
        <source>&amp;Ejecutar al inicio</source>
        <translation>&amp;Run at Startup</translation>
    </message>
    <message>
        <source>&amp;Archivo</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Tareas</source>
        <translation>&amp;Tasks</translation>
    </message>
    <message>
        <source>A&amp;yuda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Copia</source>
        <comment>the word after the name of a duplicated task</comment>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>corvellan::TFProgresoRestauracion</name>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cancelando...</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>%1 de %2 entradas - %3</source>
        <translation>%1 of %2 entries - %3</translation>
    </message>
</context>
<context>
    <name>corvellan::TFRestaurarCopia</name>
    <message>
        <source>... y %1 más</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>%1 entradas restauradas, %2 conservadas porque ya existían, %3 con errores.</source>
        <translation>%1 entries restored, %2 kept because they already existed, %3 with errors.</translation>
    </message>
    <message>
        <source>Restauración cancelada.</source>
        <translation>Restore cancelled.</translation>
    </message>
    <message>
        <source>Restauración terminada.</source>
        <translation>Restore finished.</translation>
    </message>
    <message>
        <source>%1 entradas correctas, %2 con errores</source>
        <translation>%1 entries good, %2 bad</translation>
    </message>
    <message>
        <source>Prueba cancelada.</source>
        <translation>Test cancelled.</translation>
    </message>
    <message>
        <source>Corvellan - Restaurar Copia</source>
        <translation>Corvellan - Restore Backup</translation>
    </message>
    <message>
        <source>Buscar por nombre</source>
        <translation>Search by name</translation>
    </message>
    <message>
        <source>Buscar:</source>
        <translation>Search:</translation>
    </message>
    <message>
        <source>Copia</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Tarea:</source>
        <translation>Task:</translation>
    </message>
    <message>
        <source>Copia:</source>
        <translation>Backup:</translation>
    </message>
    <message>
        <source>Tipo:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Fecha:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Volúmenes:</source>
        <translation>Volumes:</translation>
    </message>
    <message>
        <source>Encriptada:</source>
        <translation>Encrypted:</translation>
    </message>
    <message>
        <source>Archivo:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Restaurar en</source>
        <translation>Restore To</translation>
    </message>
    <message>
        <source>Ubicación original</source>
        <translation>Original location</translation>
    </message>
    <message>
        <source>Otra carpeta:</source>
        <translation>Another folder:</translation>
    </message>
    <message>
        <source>Elegir...</source>
        <translation>Choose...</translation>
    </message>
    <message>
        <source>Nunca</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>Si la copia es más reciente</source>
        <translation>When the backup is newer</translation>
    </message>
    <message>
        <source>Siempre</source>
        <translation>Always</translation>
    </message>
    <message>
        <source>Restaurar el estado a la fecha de esta copia</source>
        <translation>Restore the state as of this backup</translation>
    </message>
    <message>
        <source>Restaura la copia completa del ciclo y cada copia incremental hasta esta, en orden. Los archivos borrados entre copias no se registran.</source>
        <translation>Restores the cycle&apos;s full backup and every incremental backup up to this one, in order. Files deleted between backups are not recorded.</translation>
    </message>
    <message>
        <source>Si el archivo ya existe, reemplazarlo:</source>
        <translation>If the file already exists, replace it:</translation>
    </message>
    <message>
        <source>Abrir otra copia...</source>
        <translation>Open Another Backup...</translation>
    </message>
    <message>
        <source>Probar</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Lee toda la copia, cada volumen, y comprueba cada entrada sin escribir nada.</source>
        <translation>Reads the whole backup, every volume, and checks every entry without writing anything.</translation>
    </message>
    <message>
        <source>Restaurar</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1 está en un servidor FTP: descárguela con &quot;Restaurar Copia&quot; de la ventana principal, o abra el archivo descargado.</source>
        <translation>%1 is on an FTP server: download it with &quot;Restore Backup&quot; in the main window, or open the downloaded file.</translation>
    </message>
    <message>
        <source>El historial no da una carpeta válida para %1.</source>
        <translation>The history gives no valid folder for %1.</translation>
    </message>
    <message>
        <source>No se pudo abrir la copia: %1</source>
        <translation>Could not open the backup: %1</translation>
    </message>
    <message>
        <source>Estas entradas tienen nombres no seguros y no se restaurarán:</source>
        <translation>These entries have unsafe names and will not be restored:</translation>
    </message>
    <message>
        <source>(no está en el historial)</source>
        <translation>(not in the history)</translation>
    </message>
    <message>
        <source>Incremental</source>
        <translation>Incremental</translation>
    </message>
    <message>
        <source>Completa</source>
        <translation>Full</translation>
    </message>
    <message>
        <source>(estado a su fecha: %1 copias)</source>
        <translation>(state as of its date: %1 backups)</translation>
    </message>
    <message>
        <source>Sí</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>No se puede restaurar el estado a la fecha de esta copia. Faltan:</source>
        <translation>The state as of this backup cannot be restored. Missing:</translation>
    </message>
    <message>
        <source>%1: está en un servidor FTP</source>
        <translation>%1: it is on an FTP server</translation>
    </message>
    <message>
        <source>%1: no se encuentra %2</source>
        <translation>%1: %2 cannot be found</translation>
    </message>
    <message>
        <source>La copia está encriptada y el catálogo de este equipo no tiene su llave. Escriba la llave de la copia:</source>
        <translation>The backup is encrypted and this computer&apos;s catalogue does not have its key. Type the backup&apos;s key:</translation>
    </message>
    <message>
        <source>La llave no abre la copia (%1). Escríbala otra vez:</source>
        <translation>The key does not open the backup (%1). Type it again:</translation>
    </message>
    <message>
        <source>Los %1 archivos marcados se restaurarán en su ubicación original. ¿Desea continuar?</source>
        <translation>The %1 checked files will be restored to their original location. Do you want to continue?</translation>
    </message>
    <message>
        <source>Elija la carpeta donde restaurar (una ruta completa).</source>
        <translation>Choose the folder to restore to (a full path).</translation>
    </message>
    <message>
        <source>Seleccione la carpeta de destino:</source>
        <translation>Choose the destination folder:</translation>
    </message>
    <message>
        <source>Marque en el árbol las carpetas y archivos que desea restaurar.</source>
        <translation>Check the folders and files you want to restore in the tree.</translation>
    </message>
    <message>
        <source>Restaurando la copia</source>
        <translation>Restoring the Backup</translation>
    </message>
    <message>
        <source>Probando la copia</source>
        <translation>Testing the Backup</translation>
    </message>
</context>
<context>
    <name>corvellan::TFSeleccionTipoBackup</name>
    <message>
        <source>Tipo de Backup</source>
        <translation>Backup Type</translation>
    </message>
    <message>
        <source> Tipo de Backup </source>
        <translation> Backup Type </translation>
    </message>
    <message>
        <source>Archivos y/o Carpetas</source>
        <translation>Files and/or Folders</translation>
    </message>
    <message>
        <source>Base de datos</source>
        <translation>Database</translation>
    </message>
</context>
<context>
    <name>corvellan::TFSeleccionarCarpeta</name>
    <message>
        <source>Seleccionar Carpeta</source>
        <translation>Select Folder</translation>
    </message>
</context>
<context>
    <name>corvellan::TFSplashScreen</name>
    <message>
        <source>Cargando...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Resguardo de Datos</source>
        <translation>Data Backup</translation>
    </message>
    <message>
        <source>Versión %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>corvellan::TFTemplateArchivosYCarpetas</name>
    <message>
        <source>Selección de Archivos y/o Carpetas</source>
        <translation>Select Files and/or Folders</translation>
    </message>
    <message>
        <source>Tildar Todos</source>
        <translation>Check All</translation>
    </message>
    <message>
        <source>Tilda todos los Archivos y Carpetas en el Listado</source>
        <translation>Checks all files and folders in the list</translation>
    </message>
    <message>
        <source>Destildar Todos</source>
        <translation>Uncheck All</translation>
    </message>
    <message>
        <source>Destilda todos los Archivos o Carpetas</source>
        <translation>Unchecks all files and folders</translation>
    </message>
    <message>
        <source>Tildar Seleccionados</source>
        <translation>Check Selected</translation>
    </message>
    <message>
        <source>Tilda los Archivos o Carpetas Seleccionados</source>
        <translation>Checks the selected files and folders</translation>
    </message>
    <message>
        <source>Destildar Seleccionados</source>
        <translation>Uncheck Selected</translation>
    </message>
    <message>
        <source>Destilda los Archivos y Carpetas Seleccionados</source>
        <translation>Unchecks the selected files and folders</translation>
    </message>
    <message>
        <source>Cargando...</source>
        <translation>Loading...</translation>
    </message>
</context>
<context>
    <name>corvellan::TFTemplateBackup</name>
    <message>
        <source>Base de Datos</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>Selección de Archivos y/o Carpetas</source>
        <translation>Select Files and/or Folders</translation>
    </message>
    <message>
        <source>Seleccionar Carpeta</source>
        <translation>Select Folder</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Archivos</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Programación de Tareas</source>
        <translation>Task Schedule</translation>
    </message>
    <message>
        <source>Destino</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>Tamaño</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Seguridad</source>
        <translation>Security</translation>
    </message>
    <message>
        <source>Nueva Copia de Seguridad</source>
        <translation>New Backup</translation>
    </message>
    <message>
        <source>Modificar Copia de Seguridad</source>
        <translation>Edit Backup</translation>
    </message>
    <message>
        <source>No se pudo establecer el intervalo para programar la tarea agendada.</source>
        <translation>Could not set the interval for the scheduled task.</translation>
    </message>
</context>
<context>
    <name>corvellan::TFVerLog</name>
    <message>
        <source>Ver Detalle de la Copia</source>
        <translation>View Backup Details</translation>
    </message>
    <message>
        <source>Archivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Guardar como...</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Log Corvellan - Guardar como...</source>
        <translation>Corvellan Log - Save As...</translation>
    </message>
    <message>
        <source>No se pudo guardar el archivo &quot;%1&quot;: %2</source>
        <translation>Could not save the file &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>corvellan::TFrmGM_Error</name>
    <message>
        <source>No se pudo crear la carpeta &quot;%1&quot; para imprimir el error.</source>
        <translation>Could not create the folder &quot;%1&quot; to print the error to.</translation>
    </message>
    <message>
        <source>El error se imprimió en el archivo &quot;%1&quot;.</source>
        <translation>The error was printed to the file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>No se pudo imprimir el error en el archivo &quot;%1&quot;.</source>
        <translation>Could not print the error to the file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Se ha producido un error en el sistema del tipo</source>
        <translation>A system error has occurred, of the type</translation>
    </message>
    <message>
        <source>Enviando Mensaje...</source>
        <translation>Sending message...</translation>
    </message>
    <message>
        <source>&amp;Enviar error al soporte técnico por eMail</source>
        <translation>&amp;Send Error to Technical Support by E-mail</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>&amp;Cerrar</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Mensaje de Error </source>
        <translation>Error Message </translation>
    </message>
    <message>
        <source>No hay un servidor de correo de soporte técnico configurado: el error no se puede enviar por eMail.</source>
        <translation>No technical-support mail server is configured: the error cannot be sent by e-mail.</translation>
    </message>
    <message>
        <source>El mensaje se envío correctamente</source>
        <translation>The message was sent successfully</translation>
    </message>
    <message>
        <source>No se pudo enviar la Noticiación, verifique la conexión a internet y vuelva a intentarlo</source>
        <translation>The notification could not be sent; check the Internet connection and try again</translation>
    </message>
</context>
<context>
    <name>corvellan::TaskDatabasesPage</name>
    <message>
        <source>Motor DB</source>
        <translation>DB Engine</translation>
    </message>
    <message>
        <source>Servidor</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Base de Datos</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>Agregar</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Modificar</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>No se Pudo Identificar el Indice de la Tabla</source>
        <translation>Could not identify the table index</translation>
    </message>
    <message>
        <source>¿ Quiere Quitar la Base de Datos &quot;%1&quot; de la Copia de Seguridad ?</source>
        <translation>Do you want to remove the database &quot;%1&quot; from the backup?</translation>
    </message>
</context>
<context>
    <name>corvellan::TaskDestinationPage</name>
    <message>
        <source>Resolviendo Nombre del Servidor...</source>
        <translation>Resolving the server name...</translation>
    </message>
    <message>
        <source>Conectando...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Conectado.</source>
        <translation>Connected.</translation>
    </message>
    <message>
        <source>Desconectando...</source>
        <translation>Disconnecting...</translation>
    </message>
    <message>
        <source>Desconectado.</source>
        <translation>Disconnected.</translation>
    </message>
    <message>
        <source>Almacenar en un disco local o una unidad de red</source>
        <translation>Store on a local disk or a network drive</translation>
    </message>
    <message>
        <source>Almacenar en un sitio FTP</source>
        <translation>Store on an FTP site</translation>
    </message>
    <message>
        <source> Ruta de destino </source>
        <translation> Destination Path </translation>
    </message>
    <message>
        <source>Examinar...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>Ruta:</source>
        <translation>Path:</translation>
    </message>
    <message>
        <source> Configuración Ftp </source>
        <translation> FTP Settings </translation>
    </message>
    <message>
        <source>Ejemplo: /ruta/destino/</source>
        <translation>Example: /destination/path/</translation>
    </message>
    <message>
        <source>Probar</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Servidor FTP:</source>
        <translation>FTP Server:</translation>
    </message>
    <message>
        <source>Usuario:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Contraseña:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Puerto:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source> Prueba Servidor FTP </source>
        <translation> FTP Server Test </translation>
    </message>
    <message>
        <source>Prueba Servidor Ftp</source>
        <translation>FTP Server Test</translation>
    </message>
    <message>
        <source>Iniciando...</source>
        <translation>Starting...</translation>
    </message>
    <message>
        <source>Las Contraseñas No Coinciden</source>
        <translation>The passwords do not match</translation>
    </message>
    <message>
        <source>Error al Conectarse, revise la conexión a internet, el nombre de usuario y contraseña.</source>
        <translation>Could not connect. Check the internet connection, the user name and the password.</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>FTP con TLS</source>
        <translation>FTP with TLS</translation>
    </message>
    <message>
        <source>FTP con TLS cifra la contraseña y las copias en el camino y verifica el certificado del servidor</source>
        <translation>FTP with TLS encrypts the password and the copies on the way and verifies the server&apos;s certificate</translation>
    </message>
    <message>
        <source>Protocolo:</source>
        <translation>Protocol:</translation>
    </message>
    <message>
        <source>Verificar la copia después de entregarla:</source>
        <translation>Verify the copy after delivering it:</translation>
    </message>
    <message>
        <source>Como indique la configuración</source>
        <translation>As the settings say</translation>
    </message>
    <message>
        <source>Siempre</source>
        <translation>Always</translation>
    </message>
    <message>
        <source>Nunca</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>Lee la copia entregada completa, sin escribir nada, para comprobar que se puede restaurar.</source>
        <translation>Reads the whole delivered copy back, writing nothing, to prove it can be restored.</translation>
    </message>
</context>
<context>
    <name>corvellan::TaskEncryptionPage</name>
    <message>
        <source>Encriptar copia de seguridad (Backup)</source>
        <translation>Encrypt backup</translation>
    </message>
    <message>
        <source>Llave de Seguridad:</source>
        <translation>Security Key:</translation>
    </message>
</context>
<context>
    <name>corvellan::TaskGeneralPage</name>
    <message>
        <source>Valores entre 1 y 99 (Predeterminado 2)</source>
        <translation>Values between 1 and 99 (default 2)</translation>
    </message>
    <message>
        <source>Activar &quot;Copias Incrementales&quot;</source>
        <translation>Enable &quot;Incremental Backups&quot;</translation>
    </message>
    <message>
        <source>Ciclo de &quot;Copias de Seguridad&quot; Completas:</source>
        <translation>Full &quot;Backup&quot; Cycle:</translation>
    </message>
    <message>
        <source>Cantidad de &quot;Copias de Seguridad&quot; Incrementales antes de volver a hacer una &quot;Copia de Seguridad&quot; Completa (Predeterminado 6)</source>
        <translation>Number of incremental &quot;Backups&quot; before making a full &quot;Backup&quot; again (default 6)</translation>
    </message>
    <message>
        <source>Reiniciar Corvellan al Finalizar esta Copia de Seguridad</source>
        <translation>Restart Corvellan When This Backup Finishes</translation>
    </message>
    <message>
        <source>Nombre de la Copia de Seguridad:</source>
        <translation>Backup Name:</translation>
    </message>
    <message>
        <source>Nombre del Archivo de la Copia de Seguridad:</source>
        <translation>Backup File Name:</translation>
    </message>
    <message>
        <source>Cantidad de &quot;Copias de Seguridad&quot; completas que se desea mantener:</source>
        <translation>Number of full &quot;Backups&quot; to keep:</translation>
    </message>
</context>
<context>
    <name>corvellan::TaskItemsPage</name>
    <message>
        <source>Archivos</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Información</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Agregar Archivos y/o Carpetas</source>
        <translation>Add Files and/or Folders</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Opciones de Carpeta</source>
        <translation>Folder Options</translation>
    </message>
    <message>
        <source>Opciónes de Archivos de la Carpeta</source>
        <translation>Options for the Files in the Folder</translation>
    </message>
    <message>
        <source>Seleccionar Todo</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Selecciona todos los items</source>
        <translation>Selects all items</translation>
    </message>
    <message>
        <source>Quitar Selección</source>
        <translation>Clear Selection</translation>
    </message>
    <message>
        <source>Limpia las selección de los items</source>
        <translation>Clears the item selection</translation>
    </message>
    <message>
        <source>La Carpeta &quot;%1&quot;, <byte value="xd"/>ya esta dentro del listado para hacer la Copia de Seguridad&quot;</source>
        <translation>The folder &quot;%1&quot; is already in the list of items to back up.</translation>
    </message>
    <message>
        <source>El Archivo &quot;%1&quot;, ya esta dentro del listado para hacer la Copia de Seguridad&quot;</source>
        <translation>The file &quot;%1&quot; is already in the list of items to back up.</translation>
    </message>
</context>
<context>
    <name>corvellan::TaskSchedulePage</name>
    <message>
        <source>Agendar Copia de Seguridad (Backup)</source>
        <translation>Schedule Backup</translation>
    </message>
    <message>
        <source> Programación de la Tarea </source>
        <translation> Task Schedule </translation>
    </message>
    <message>
        <source>Cada...</source>
        <translation>Every...</translation>
    </message>
    <message>
        <source>A las..</source>
        <translation>At...</translation>
    </message>
    <message>
        <source>Programación...</source>
        <translation>Schedule...</translation>
    </message>
    <message>
        <source>Ciclo de Monitoreo</source>
        <translation>Monitoring Cycle</translation>
    </message>
    <message>
        <source>Entre 0 y 8760 (0 = Deshabilitado)</source>
        <translation>Between 0 and 8760 (0 = disabled)</translation>
    </message>
    <message>
        <source>(En Horas)</source>
        <translation>(In Hours)</translation>
    </message>
</context>
<context>
    <name>corvellan::TaskSizePage</name>
    <message>
        <source>Separar en archivos</source>
        <translation>Split into files</translation>
    </message>
    <message>
        <source> Tamaño máximo de Archivo comprimido</source>
        <translation> Maximum Compressed File Size</translation>
    </message>
    <message>
        <source>Tamaño del Archivo:</source>
        <translation>File Size:</translation>
    </message>
    <message>
        <source>CD-ROM (650MB)</source>
        <translation>CD-ROM (650MB)</translation>
    </message>
    <message>
        <source>CD-ROM (700MB)</source>
        <translation>CD-ROM (700MB)</translation>
    </message>
    <message>
        <source>PEN-DRIVE (1GB)</source>
        <translation>USB DRIVE (1GB)</translation>
    </message>
    <message>
        <source>DVD-ROM (4.7GB)</source>
        <translation>DVD-ROM (4.7GB)</translation>
    </message>
    <message>
        <source>Personalizado</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Tamaño personalizado:</source>
        <translation>Custom Size:</translation>
    </message>
    <message>
        <source>Mb.</source>
        <translation>MB</translation>
    </message>
</context>
<context>
    <name>corvellan::TaskTableModel</name>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Detalle de la Programación</source>
        <translation>Schedule Details</translation>
    </message>
    <message>
        <source>Próxima Tarea</source>
        <translation>Next Run</translation>
    </message>
    <message>
        <source>Ultima Tarea Realizada</source>
        <translation>Last Run</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Con advertencias</source>
        <translation>With warnings</translation>
    </message>
    <message>
        <source>Falló: %1</source>
        <translation>Failed: %1</translation>
    </message>
    <message>
        <source>Cancelada</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>Resultado de la Ultima Tarea</source>
        <translation>Last Result</translation>
    </message>
</context>
</TS>
