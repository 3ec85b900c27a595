-- The central monitoring database that Corvellan installations report their runs to.
-- Load it into an empty database of a MariaDB or MySQL server, give the reporting account
-- SELECT, INSERT and UPDATE on both tables, and point the machines at the server with the
-- MonitoreoServidor, MonitoreoBase, MonitoreoUsuario and MonitoreoClave settings (see README).

-- One row per task of each installation: (Id_backup, Hard_id, Nro_serie) names the task.
CREATE TABLE bkp_tareas (
  Id_bkp_tarea     INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Id_cliente       INT NOT NULL DEFAULT 0,
  Id_backup        VARCHAR(20) NOT NULL,
  Nro_serie        VARCHAR(64) NOT NULL,
  Hard_id          VARCHAR(64) NOT NULL,
  Nombre_tarea     VARCHAR(255),
  Nombre_pc        VARCHAR(80),
  Control_en_horas INT,
  Fecha_alta       DATETIME,
  Activo           TINYINT NOT NULL DEFAULT 1,
  Ultimo_backup_ok DATETIME NULL,
  UNIQUE KEY tarea_de_instalacion (Id_backup, Hard_id, Nro_serie)
) DEFAULT CHARSET = utf8mb4;

-- One row per reported run.
CREATE TABLE bkp_registros (
  Id_bkp_registro     INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Id_bkp_tarea        INT NOT NULL,
  Inicio_bkp          DATETIME,
  Fin_bkp             DATETIME,
  Total_archivos      BIGINT,
  -- Kilobytes, whatever the name says.
  Total_tamano_bytes  BIGINT,
  Tipo_backup         VARCHAR(11),
  Nro_backup          VARCHAR(60),
  Version             VARCHAR(40),
  Nro_partes          INT,
  Fecha_hora_registro DATETIME,
  -- 0: archive made; 2: archive made, some files skipped; 1: no archive.
  Resultado           CHAR(1),
  Error               INT,
  KEY registros_de_tarea (Id_bkp_tarea),
  CONSTRAINT registro_de_tarea FOREIGN KEY (Id_bkp_tarea) REFERENCES bkp_tareas (Id_bkp_tarea)
) DEFAULT CHARSET = utf8mb4;
