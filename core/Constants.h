#pragma once
// Texts that several components must spell alike. Plain character arrays, so that they exist before
// any static object is constructed. Paths that begin with "/" are appended to a folder path without a
// trailing "/" (the start-up directory).

// The product's name, which the platform writes as the author of exported workbooks
inline constexpr char PRODUCT_NAME[] = "Tavolen";

// File and program names
inline constexpr char INI_FILE_NAME[] = "/Tavolen.ini";
inline constexpr char REPORT_INI_FILE_NAME[] = "/TavolenReport.ini";
inline constexpr char ENGLISH_LANGUAGE_INI_FILE_NAME[] = "/EnglishLanguage.ini";
inline constexpr char QUERY_EXAMPLE_PROGRAM[] = "/Quorel";
inline constexpr char MIGREX_PROGRAM[] = "/Migrex";
inline constexpr char DEFAULT_DATABASE_FILE_NAME[] = "/Tavolen3Data.mdb";
inline constexpr char DELVANE_PROGRAM[] = "/Delvane";
inline constexpr char ACTIVE_DSN_NAME[] = "Tavolen3Data";
inline constexpr char DBMOVE_SOURCE_DSN_NAME[] = "DbMoveSrc";
inline constexpr char DBMOVE_DESTINATION_DSN_NAME[] = "DbMoveDst";
inline constexpr char OLD_VERSION_FOLDER[] = "C:\\TVWIN\\";
inline constexpr char DBUTILS_SECTION[] = "DbUtils";
inline constexpr char USERS_GUIDE_FILE_NAME[] = "Tavolen3UsersGuide.pdf";
inline constexpr char CDBF_DAILY_FILE_KEY[] = "CDBFdailyFileName";
inline constexpr char CDBF_FITTEST_FILE_KEY[] = "CDBFfittestFileName";
inline constexpr char CDBF_RESPIRAT_FILE_KEY[] = "CDBFrespiratFileName";
inline constexpr char CDBF_PROTOCOL_FILE_KEY[] = "CDBFprotocolFileName";
inline constexpr char CDBF_PEOPLE_FILE_KEY[] = "CDBFpeopleFileName";
inline constexpr char CONV_MDB_FILE_KEY[] = "ConvMDBfileName";
inline constexpr char DB_DELDUPS_SUCCESS_KEY[] = "DB_DELDUPS_SUCCESS";
inline constexpr char DB_DELDUPS_DONE_KEY[] = "DB_DELDUPS_DONE";
inline constexpr char MAIN_PROGRAM[] = "/Tavolen";
inline constexpr char DELDUPS_ERROR_CONTEXT_KEY[] = "Delete Duplicates Error Context";
inline constexpr char DELDUPS_ERROR_DESC_KEY[] = "Delete Duplicates Error Desc";
inline constexpr char DEFAULT_COM_PORT[] = "COM1";
// The end-of-editing signal between the main program and the record editor: 0 while it runs, 1 at its end.
inline constexpr char SETUP_CONFIG_SECTION[] = "SETUP_CONFIG";
inline constexpr char DB_ADV_EDIT_DELETE_EXIT_KEY[] = "DB_ADV_EDIT_DELETE_EXIT";
// The files the record editor backed up before it opened or wrote them, besides the active database:
// [DELETE_RECS] BackupCount and Backup1, Backup2, ... Each file's backup is its full name followed by
// EDITOR_BACKUP_SUFFIX, so that two files differing only in their extension never share one.
inline constexpr char DELETE_RECS_SECTION[] = "DELETE_RECS";
inline constexpr char EDITOR_BACKUP_COUNT_KEY[] = "BackupCount";
inline constexpr char EDITOR_BACKUP_KEY[] = "Backup%d";
inline constexpr char EDITOR_BACKUP_SUFFIX[] = ".bak";
// An Advanced Edit/Delete session that has not ended: its backup and database, [DELETE_RECS]
// RestoreFrom and RestoreInto (the mark, written last and removed first), and Restoring = 1 once
// "No" was answered.
inline constexpr char EDITOR_RESTORE_BACKUP_KEY[] = "RestoreFrom";
inline constexpr char EDITOR_RESTORE_DATABASE_KEY[] = "RestoreInto";
inline constexpr char EDITOR_RESTORING_KEY[] = "Restoring";

// Default exercise names, exercises 1 to 12
inline constexpr const char* DEFAULT_EXERCISE_NAMES[12] = {
    "NORMAL_BREATHING", "DEEP_BREATHING", "HEAD_SIDE_TO_SIDE", "HEAD_UP_AND_DOWN",
    "TALKING",          "BEND_AND_TOUCH_TOES", "GRIMACE", "EXERCISE 8",
    "EXERCISE 9",       "EXERCISE 10",    "EXERCISE 11",       "EXERCISE 12",
};

// Texts, markers and date patterns
inline constexpr char CRLF[] = "\r\n";
inline constexpr char DATE_PATTERN_MDY[] = "mm/dd/yyyy";
inline constexpr char DATE_PATTERN_DMY[] = "dd/mm/yyyy";
inline constexpr char DATE_PATTERN_YMD[] = "yyyy/mm/dd";
inline constexpr char EXCLUDED_MARKER[] = "X";
inline constexpr char EMPTY_TEXT[] = "";
inline constexpr char FLAG_YES[] = "Y";
inline constexpr char FLAG_NO[] = "N";
inline constexpr char EXCLUDED_FIT_FACTOR[] = "Excl.";

// Table names
inline constexpr char DAILY_TABLE[] = "Daily";
inline constexpr char PEOPLE_TABLE[] = "People";
inline constexpr char PROTOCOL_TABLE[] = "Protocol";
inline constexpr char RESPIRATOR_TABLE[] = "Respirat";
inline constexpr char FITTEST_TABLE[] = "Fittest";
inline constexpr char CUSTOM_TABLE[] = "Custom";

// Button captions
inline constexpr char SAVE_CAPTION[] = "Save";
inline constexpr char CANCEL_CAPTION[] = "Cancel";
inline constexpr char EXIT_CAPTION[] = "Exit";
inline constexpr char NEXT_CAPTION[] = "Next >";
inline constexpr char BACK_CAPTION[] = "< Back";
inline constexpr char BROWSE_CAPTION[] = "Browse...";

// Instrument default
inline constexpr char DEFAULT_SERIAL_NUMBER[] = "45678";

// Fit-test card labels and the report-INI section of the card layout
inline constexpr char CARD_NAME_LABEL[] = "Name:";
inline constexpr char CARD_ID_LABEL[] = "ID:";
inline constexpr char CARD_TEST_DATE_LABEL[] = "Test Date:";
inline constexpr char CARD_DUE_DATE_LABEL[] = "Next Test Due:";
inline constexpr char CARD_MFG_LABEL[] = "Mfg:";
inline constexpr char CARD_MODEL_LABEL[] = "Model:";
inline constexpr char CARD_STYLE_LABEL[] = "Style:";
inline constexpr char CARD_SIZE_LABEL[] = "Size:";
inline constexpr char CARD_OVERALL_FF_LABEL[] = "Overall FF:";
inline constexpr char CARD_PASS_LEVEL_LABEL[] = "FF Pass Level:";
inline constexpr char CARD_PASS_LABEL[] = "Pass:";
inline constexpr char CARD_OPERATOR_LABEL[] = "Operator:";
inline constexpr char CARD_PROTOCOL_LABEL[] = "Protocol:";
inline constexpr char CARD_METHOD_LABEL[] = "Fit Test Method:";
inline constexpr char CARD_RESPIRATOR_LABEL[] = "Respirator";
inline constexpr char CARD_RESULTS_LABEL[] = "Results";
inline constexpr char CARD_TITLE[] = "Respirator Fit Test Card";
inline constexpr char FITTEST_CARD_SECTION[] = "FITTEST_CARD";

// File extensions, without dot
inline constexpr char MDB_EXTENSION[] = "mdb";
inline constexpr char CSV_EXTENSION[] = "csv";
inline constexpr char XLS_EXTENSION[] = "xls";
inline constexpr char DBF_EXTENSION[] = "dbf";
inline constexpr char BAK_EXTENSION[] = "bak";
inline constexpr char OLD_EXTENSION[] = "old";
inline constexpr char OBK_EXTENSION[] = "obk";
inline constexpr char OMD_EXTENSION[] = "omd";

// INI names of the database list
inline constexpr char START_DB_SEL_SECTION[] = "StartDbSel";
inline constexpr char NUM_OF_FILES_KEY[] = "NUMofFILES";
inline constexpr char INSTALL_DIR_KEY[] = "InstallDir";

// Custom field defaults
inline constexpr char CUSTOM1_DEFAULT[] = "CUSTOM1";
inline constexpr char CUSTOM2_DEFAULT[] = "CUSTOM2";
inline constexpr char CUSTOM3_DEFAULT[] = "CUSTOM3";
inline constexpr char CUSTOM4_DEFAULT[] = "CUSTOM4";

// Messages
inline constexpr char COMMA_NOT_ALLOWED_MESSAGE[] = "Comma(,) is not allowed in this field.";
inline constexpr char DUPLICATE_DATA_ERROR_CAPTION[] = "Duplicate Data Error";
