<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>EtiquetaZPL</name>
    <message>
        <source>Layout Etiqueta (%1) não localizado. Por favor verifique.</source>
        <translation>Diseño de etiqueta (%1) no encontrado. Por favor, verifique.</translation>
    </message>
    <message>
        <source>O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.</source>
        <translation>El campo Comando SQL del diseño de etiqueta (%1) está vacío. Por favor, verifique.</translation>
    </message>
    <message>
        <source>O campo Código ZPL %1 do Layout Etiqueta (%2) está vazio. Por favor verifique.</source>
        <translation>El campo Código ZPL %1 del diseño de etiqueta (%2) está vacío. Por favor, verifique.</translation>
    </message>
    <message>
        <source>Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não previsto na Rotina de Impressão</source>
        <translation>El parámetro (%1) del SQL del diseño de etiqueta (%2) no está previsto en la rutina de impresión</translation>
    </message>
    <message>
        <source>Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3</source>
        <translation>Atención: problemas en el parámetro %1 con valor %2 y tipo de datos %3</translation>
    </message>
    <message>
        <source>A etiqueta preenchida passou de %1 MB. Verifique o Layout de Etiqueta e os dados da etiqueta.</source>
        <translation>La etiqueta rellenada superó %1 MB. Verifique el diseño de etiqueta y los datos de la etiqueta.</translation>
    </message>
</context>
<context>
    <name>FormatacaoLayout</name>
    <message>
        <source>Erro ao formatar campo do arquivo!
Verifique Lay-Out de Exportação : %1

%2</source>
        <translation>¡Error al formatear un campo del archivo!
Verifique el diseño de exportación: %1

%2</translation>
    </message>
</context>
<context>
    <name>GeraEtiquetaProducao</name>
    <message>
        <source>Problemas ao gerar Etiqueta Testeira! 
%1</source>
        <translation>¡Problemas al generar la etiqueta de caja! 
%1</translation>
    </message>
    <message>
        <source>Verifique a existência do Layout Informado(%1)!</source>
        <translation>¡Verifique que exista el diseño indicado (%1)!</translation>
    </message>
    <message>
        <source>O arquivo %1 já existe!</source>
        <translation>¡El archivo %1 ya existe!</translation>
    </message>
    <message>
        <source>O Layout Informado(%1) encontra-se inativo! Por favor, verifique!</source>
        <translation>¡El diseño indicado (%1) está inactivo! ¡Por favor, verifique!</translation>
    </message>
    <message>
        <source>Layout inativo.</source>
        <translation>Diseño inactivo.</translation>
    </message>
    <message>
        <source>Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: %2Total parametros: %3</source>
        <translation>Etiqueta no impresa, pese de nuevo. Diseño (%1)! Parámetros: %2Total de parámetros: %3</translation>
    </message>
    <message>
        <source>Não foi possível criar o arquivo %1: %2</source>
        <translation>No se pudo crear el archivo %1: %2</translation>
    </message>
    <message>
        <source>Erro ao gravar o arquivo %1: %2</source>
        <translation>Error al escribir el archivo %1: %2</translation>
    </message>
    <message>
        <source>Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !
%1 - %2!

%3</source>
        <translation>Error al imprimir la etiqueta. ¡Verifique el diseño de impresión!
%1 - %2!

%3</translation>
    </message>
    <message>
        <source>Etiquetas : 1 de %1</source>
        <translation>Etiquetas: 1 de %1</translation>
    </message>
    <message>
        <source>Etiquetas Impressas: %1 de %2</source>
        <translation>Etiquetas impresas: %1 de %2</translation>
    </message>
    <message>
        <source>Problemas com a impressão da Etiqueta Pallet!</source>
        <translation>¡Problemas con la impresión de la etiqueta de palé!</translation>
    </message>
    <message>
        <source>%1 de %2 etiquetas não foram impressas.</source>
        <translation>%1 de %2 etiquetas no se imprimieron.</translation>
    </message>
    <message>
        <source>
Caixa registrada e não impressa: </source>
        <translation>
Caja registrada y no impresa: </translation>
    </message>
    <message>
        <source>Falha na impressão.</source>
        <translation>Fallo de impresión.</translation>
    </message>
    <message>
        <source>A fila de impressão não concluiu o trabalho das etiquetas.</source>
        <translation>La cola de impresión no concluyó el trabajo de las etiquetas.</translation>
    </message>
    <message>
        <source>Caixas canceladas: %1</source>
        <translation>Cajas canceladas: %1</translation>
    </message>
    <message>
        <source>Caixas registradas sem impressão confirmada: %1</source>
        <translation>Cajas registradas sin impresión confirmada: %1</translation>
    </message>
    <message>
        <source>A fila de impressão não confirmou a impressão a tempo.</source>
        <translation>La cola de impresión no confirmó la impresión a tiempo.</translation>
    </message>
</context>
<context>
    <name>InconsistencyReport</name>
    <message>
        <source>Empresa</source>
        <translation>Compañía</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Relación de inconsistencias de contabilización</translation>
    </message>
    <message>
        <source>Etiqueta Interna</source>
        <translation>Etiqueta interna</translation>
    </message>
    <message>
        <source>Empresa: %1</source>
        <translation>Compañía: %1</translation>
    </message>
    <message>
        <source>Período: %1</source>
        <translation>Periodo: %1</translation>
    </message>
    <message>
        <source>Emissão: %1</source>
        <translation>Emisión: %1</translation>
    </message>
    <message>
        <source>Pag.: %1</source>
        <translation>Pág.: %1</translation>
    </message>
    <message>
        <source>Não foi possível iniciar a impressão do relatório.</source>
        <translation>No se pudo iniciar la impresión del informe.</translation>
    </message>
    <message>
        <source>Não foi possível concluir a impressão do relatório.</source>
        <translation>No se pudo terminar la impresión del informe.</translation>
    </message>
</context>
<context>
    <name>InternalLabelModels</name>
    <message>
        <source>Campo %1 não encontrado!</source>
        <translation>¡Campo %1 no encontrado!</translation>
    </message>
    <message>
        <source>Data Emissão</source>
        <translation>Fecha emisión</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Quantidade Emitida</source>
        <translation>Cantidad emitida</translation>
    </message>
    <message>
        <source>Layout Etiqueta</source>
        <translation>Diseño etiqueta</translation>
    </message>
    <message>
        <source>Estação Trabalho</source>
        <translation>Estación trabajo</translation>
    </message>
    <message>
        <source>Cód. Bar Interna</source>
        <translation>Cód. barras interno</translation>
    </message>
    <message>
        <source>Etiqueta Testeira</source>
        <translation>Etiqueta caja</translation>
    </message>
    <message>
        <source>O.P</source>
        <translation>O.P.</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Contrato</source>
        <translation>Contrato</translation>
    </message>
    <message>
        <source>País</source>
        <translation>País</translation>
    </message>
    <message>
        <source>Data Produção</source>
        <translation>F. producción</translation>
    </message>
    <message>
        <source>Data Etiqueta</source>
        <translation>F. etiqueta</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>F. faena</translation>
    </message>
    <message>
        <source>Layout Etq</source>
        <translation>Diseño</translation>
    </message>
    <message>
        <source>Descrição da Etiqueta</source>
        <translation>Desc. etiqueta</translation>
    </message>
    <message>
        <source>Observação</source>
        <translation>Observación</translation>
    </message>
    <message>
        <source>Imagem</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Etq. Previstas</source>
        <translation>Previstas</translation>
    </message>
    <message>
        <source>Etq. Impressas</source>
        <translation>Impresas</translation>
    </message>
    <message>
        <source>Pendente</source>
        <translation>Pendiente</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Etq. Pendentes</source>
        <translation>Etq. Pendientes</translation>
    </message>
</context>
<context>
    <name>LabelPreview</name>
    <message>
        <source>O item não tem Layout de Etiqueta Interna.</source>
        <translation>El ítem no tiene Layout de Etiqueta Interna.</translation>
    </message>
    <message>
        <source>O SQL do Layout não retornou dados para o item.</source>
        <translation>El SQL del Layout no devolvió datos para el ítem.</translation>
    </message>
    <message>
        <source>Código de barras de exemplo: %1</source>
        <translation>Código de barras de ejemplo: %1</translation>
    </message>
    <message>
        <source>Comandos não desenhados: %1</source>
        <translation>Comandos no dibujados: %1</translation>
    </message>
</context>
<context>
    <name>LabelPreviewPane</name>
    <message>
        <source>Pré-visualização</source>
        <translation>Vista previa</translation>
    </message>
</context>
<context>
    <name>Library</name>
    <message>
        <source>O módulo de etiquetas não está iniciado.</source>
        <translation>El módulo de etiquetas no está iniciado.</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la del equipo local.</translation>
    </message>
    <message>
        <source>O processo não tem QApplication: a janela não pode ser aberta.</source>
        <translation>El proceso no tiene QApplication: no se puede abrir la ventana.</translation>
    </message>
</context>
<context>
    <name>LookupDialog</name>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
</context>
<context>
    <name>PortaImpressao</name>
    <message>
        <source>A porta de impressão não foi selecionada!</source>
        <translation>¡No se seleccionó el puerto de impresión!</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao ler o arquivo %1: %2</source>
        <translation>Error de entrada/salida al leer el archivo %1: %2</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao apagar o arquivo %1: %2</source>
        <translation>Error de entrada/salida al borrar el archivo %1: %2</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao criar o arquivo %1: %2</source>
        <translation>Error de entrada/salida al crear el archivo %1: %2</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao gravar o arquivo %1: %2</source>
        <translation>Error de entrada/salida al escribir el archivo %1: %2</translation>
    </message>
</context>
<context>
    <name>PrintRun</name>
    <message>
        <source>Atenção</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>A quantidade tem que ser maior que zero!</source>
        <translation>¡La cantidad tiene que ser mayor que cero!</translation>
    </message>
    <message>
        <source>A quantidade de Etiquetas informada (%1) somada a Quantidade já impressa (%2), ultrapassou a Quantidade Prevista(%3)! Por favor, verifique!</source>
        <translation>¡La cantidad de etiquetas indicada (%1) sumada a la cantidad ya impresa (%2) supera la cantidad prevista (%3)! ¡Por favor, verifique!</translation>
    </message>
    <message>
        <source>Não foi possível realizar a impressão da etiqueta! Verifique o SQL do Layout, pois o mesmo não possui o &quot;ID_ITEM_TABELA_PCP&quot; como parâmetro.</source>
        <translation>¡No se pudo imprimir la etiqueta! Verifique el SQL del diseño, pues no tiene &quot;ID_ITEM_TABELA_PCP&quot; como parámetro.</translation>
    </message>
    <message>
        <source>Não foi possível realizar a impressão da etiqueta! Verifique o SQL do Layout, pois o mesmo possui mais parâmetros do que o permitido. O Layout deverá possuir apenas o &quot;ID_ITEM_TABELA_PCP&quot; como parâmetro.</source>
        <translation>¡No se pudo imprimir la etiqueta! Verifique el SQL del diseño, pues tiene más parámetros de los permitidos. El diseño debe tener solo &quot;ID_ITEM_TABELA_PCP&quot; como parámetro.</translation>
    </message>
    <message>
        <source>Informe o Parâmetro %1 no Grupo Parâmetros Adicionais.</source>
        <translation>Indique el parámetro %1 en el grupo Parámetros adicionales.</translation>
    </message>
    <message>
        <source>É Necessário Informar um Layout de Etiqueta Interna, Verifique o cadastro da O.P.!</source>
        <translation>Es necesario indicar un diseño de etiqueta interna. ¡Verifique el registro de la O.P.!</translation>
    </message>
    <message>
        <source>Layout (%1) está Inativo! Verifique!</source>
        <translation>¡El diseño (%1) está inactivo! ¡Verifique!</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao criar o arquivo %1: %2</source>
        <translation>Error de entrada/salida al crear el archivo %1: %2</translation>
    </message>
    <message>
        <source>Erro de entrada/saída ao gravar o arquivo %1: %2</source>
        <translation>Error de entrada/salida al escribir el archivo %1: %2</translation>
    </message>
    <message>
        <source>A quantidade de Etiquetas informada (%1) ultrapassa o limite de %2 etiquetas internas por item (a sequência do código de barras tem 4 dígitos): o item já tem %3, restam %4. Nada foi gravado.</source>
        <translation>La cantidad de Etiquetas informada (%1) supera el límite de %2 etiquetas internas por ítem (la secuencia del código de barras tiene 4 dígitos): el ítem ya tiene %3, quedan %4. No se grabó nada.</translation>
    </message>
    <message>
        <source>Impressão de etiquetas internas com falha. Estação: %1; item: %2; produto: %3; impressão: %4; motivo: %5; etiquetas registradas e não impressas: %6</source>
        <translation>Impresión de etiquetas internas con falla. Estación: %1; ítem: %2; producto: %3; impresión: %4; motivo: %5; etiquetas registradas y no impresas: %6</translation>
    </message>
    <message>
        <source>; enviadas, ainda pendentes no banco: %1</source>
        <translation>; enviadas, aún pendientes en la base: %1</translation>
    </message>
</context>
<context>
    <name>PrintRunOutcome</name>
    <message>
        <source>Falha na impressão.</source>
        <translation>Fallo de impresión.</translation>
    </message>
    <message>
        <source>%1 de %2 etiquetas desta impressão não foram impressas.
%3</source>
        <translation>%1 de %2 etiquetas de esta impresión no se imprimieron.
%3</translation>
    </message>
    <message>
        <source>
Etiquetas registradas e não impressas (estorne-as ou imprima-as de novo): </source>
        <translation>
Etiquetas registradas y no impresas (anúlelas o imprímalas de nuevo): </translation>
    </message>
    <message>
        <source>
Etiquetas enviadas à impressora e ainda pendentes no banco (confira-as na impressora antes de imprimi-las de novo): </source>
        <translation>
Etiquetas enviadas a la impresora y aún pendientes en la base (verifíquelas en la impresora antes de imprimirlas de nuevo): </translation>
    </message>
</context>
<context>
    <name>PrinterStatus</name>
    <message>
        <source>Impressora %1 com a cabeça aberta</source>
        <translation>Impresora %1 con el cabezal abierto</translation>
    </message>
    <message>
        <source>Impressora %1 sem papel</source>
        <translation>Impresora %1 sin papel</translation>
    </message>
    <message>
        <source>Impressora %1 sem ribbon</source>
        <translation>Impresora %1 sin cinta</translation>
    </message>
    <message>
        <source>Impressora %1 em pausa</source>
        <translation>Impresora %1 en pausa</translation>
    </message>
    <message>
        <source>Impressora %1 com o buffer de recepção cheio</source>
        <translation>Impresora %1 con el búfer de recepción lleno</translation>
    </message>
</context>
<context>
    <name>PrinterTransport</name>
    <message>
        <source>

Código Técnico do Erro =&gt; %1</source>
        <translation>

Código técnico del error =&gt; %1</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir la conexión con el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao abrir a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao enviar dados para a impressora !</source>
        <translation>¡Problemas al enviar datos a la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao fechar a conexão com a impressora !</source>
        <translation>¡Problemas al cerrar la conexión con la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao acessar o arquivo de impressão &quot;%1&quot;!</source>
        <translation>¡Problemas al acceder al archivo de impresión &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao ler o arquivo de impressão &quot;%1&quot;!</source>
        <translation>¡Problemas al leer el archivo de impresión &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Impressora Padrão não localizada !
Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta &quot;LPT1&quot;!</source>
        <translation>¡No se encontró la impresora predeterminada!
Si no existe una impresora predeterminada, instale una o imprima directamente en el puerto de la impresora, seleccionando por ejemplo el puerto &quot;LPT1&quot;.</translation>
    </message>
    <message>
        <source>Problemas ao adicionar a impressão na fila de Impressão!</source>
        <translation>¡Problemas al añadir la impresión a la cola de impresión!</translation>
    </message>
    <message>
        <source>Problemas ao transferir dados da impressão para fila de Impressão!</source>
        <translation>¡Problemas al transferir los datos de impresión a la cola de impresión!</translation>
    </message>
    <message>
        <source>Problemas ao escalonar impressão na fila de Impressão!</source>
        <translation>¡Problemas al programar la impresión en la cola de impresión!</translation>
    </message>
</context>
<context>
    <name>PrivateFiles</name>
    <message>
        <source>Não foi possível criar a pasta temporária %1: %2</source>
        <translation>No se pudo crear la carpeta temporal %1: %2</translation>
    </message>
</context>
<context>
    <name>ProductionValidation</name>
    <message>
        <source>Data de Validade(%1) inválida!!</source>
        <translation>¡¡Fecha de vencimiento (%1) no válida!!</translation>
    </message>
    <message>
        <source>Rastreabilidade Ativada para esta OP!</source>
        <translation>¡Trazabilidad activada para esta OP!</translation>
    </message>
    <message>
        <source>Quantidade de Peças informada (%1) ultrapassou a quantidade restante possível(%2) em Relação a Matéria Prima que Entrou na Produção!</source>
        <translation>¡La cantidad de piezas indicada (%1) supera la cantidad restante posible (%2) respecto a la materia prima que entró en la producción!</translation>
    </message>
    <message>
        <source>É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código =&gt; %1</source>
        <translation>¡Es necesario configurar el código de fábrica en el registro de líneas de producción! Código de línea =&gt; %1</translation>
    </message>
    <message>
        <source>Ordem de Produção não informada!</source>
        <translation>¡Orden de producción no indicada!</translation>
    </message>
    <message>
        <source>É necessário Informar!</source>
        <translation>¡Es necesario indicarla!</translation>
    </message>
    <message>
        <source>Informe o Lote!</source>
        <translation>¡Indique el lote!</translation>
    </message>
    <message>
        <source>Informe o Produto!</source>
        <translation>¡Indique el producto!</translation>
    </message>
    <message>
        <source>Informe a Quantidade de Peças!</source>
        <translation>¡Indique la cantidad de piezas!</translation>
    </message>
    <message>
        <source>Tara inválida, não pode ser negativa!</source>
        <translation>¡Tara no válida, no puede ser negativa!</translation>
    </message>
    <message>
        <source>Peso inválido!</source>
        <translation>¡Peso no válido!</translation>
    </message>
    <message>
        <source>Peso 0(zerado)!</source>
        <translation>¡Peso 0 (en cero)!</translation>
    </message>
    <message>
        <source>Quantidade inferior à quantidade mínima exigida para cada caixa!</source>
        <translation>¡Cantidad inferior a la cantidad mínima exigida por caja!</translation>
    </message>
    <message>
        <source>( Mínimo: %1 )</source>
        <translation>( Mínimo: %1 )</translation>
    </message>
    <message>
        <source>Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )</source>
        <translation>¡Cantidad superior a la cantidad máxima permitida por caja! ( Máximo: %1 )</translation>
    </message>
    <message>
        <source>Deve estar entre %1 e %2</source>
        <translation>Debe estar entre %1 y %2</translation>
    </message>
    <message>
        <source>Item em Pausa!</source>
        <translation>¡Ítem en pausa!</translation>
    </message>
    <message>
        <source>Item já concluído!</source>
        <translation>¡Ítem ya concluido!</translation>
    </message>
    <message>
        <source>Operação não permitida! Já existe lançamento de produção manual para este produto %1 e OP %2 !</source>
        <translation>¡Operación no permitida! ¡Ya existe un registro de producción manual para este producto %1 y OP %2!</translation>
    </message>
    <message>
        <source>Idioma não cadastrado para o produto selecionado!</source>
        <translation>¡Idioma no registrado para el producto seleccionado!</translation>
    </message>
    <message>
        <source>Data de Produção(%1) inválida!!</source>
        <translation>¡¡Fecha de producción (%1) no válida!!</translation>
    </message>
    <message>
        <source>A maior data possível setada nos parâmetros de Materiais (parâmetro &quot;Dias Futuro Estoque&quot;) é %1.</source>
        <translation>La mayor fecha posible configurada en los parámetros de Materiales (parámetro &quot;Dias Futuro Estoque&quot;) es %1.</translation>
    </message>
    <message>
        <source>Altere o parâmetro ou modifique a data de produção na Ordem de Produção.</source>
        <translation>Cambie el parámetro o modifique la fecha de producción en la orden de producción.</translation>
    </message>
    <message>
        <source>Ordem de Produção não Iniciada pelo Controle de Produção!</source>
        <translation>¡Orden de producción no iniciada por el control de producción!</translation>
    </message>
    <message>
        <source>Rendimento ativado!!!</source>
        <translation>¡¡¡Rendimiento activado!!!</translation>
    </message>
    <message>
        <source>Produto %1 não possui &quot;parâmetro de rendimento&quot; cadastrado.</source>
        <translation>El producto %1 no tiene &quot;parámetro de rendimiento&quot; registrado.</translation>
    </message>
    <message>
        <source>Processo abortado!</source>
        <translation>¡Proceso cancelado!</translation>
    </message>
    <message>
        <source>Rastreio de origem inválido: %1</source>
        <translation>Rastreo de origen no válido: %1</translation>
    </message>
    <message>
        <source>Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5</source>
        <translation>¡Atención! ¡Saldo a producir insuficiente! Cantidad recibida: %1 Kg, cantidad producida %2 Kg. Orden de recepción %3 del %4 ID. rastreo: %5</translation>
    </message>
</context>
<context>
    <name>SearchLookupDialog</name>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Contiene</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Empieza</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Termina</translation>
    </message>
    <message>
        <source>Informe a coluna da pesquisa!</source>
        <translation>¡Indique la columna de búsqueda!</translation>
    </message>
    <message>
        <source>Informe o operador da pesquisa!</source>
        <translation>¡Indique el operador de búsqueda!</translation>
    </message>
</context>
<context>
    <name>SharedRoutines</name>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;Todas&gt;</translation>
    </message>
    <message>
        <source>Sequence %1 não existe!</source>
        <translation>¡La secuencia %1 no existe!</translation>
    </message>
    <message>
        <source>Tipo de dado inválido!</source>
        <translation>¡Tipo de dato no válido!</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>O relatório de inconsistências contábeis não está disponível.</source>
        <translation>El informe de inconsistencias contables no está disponible.</translation>
    </message>
    <message>
        <source>****** Mensagem Exibida ******</source>
        <translation>****** Mensaje mostrado ******</translation>
    </message>
    <message>
        <source>****** Mensagem Técnica ******</source>
        <translation>****** Mensaje técnico ******</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un título&gt;</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetaInterna</name>
    <message>
        <source>Impressão Etiqueta Interna</source>
        <translation>Impresión de etiqueta interna</translation>
    </message>
    <message>
        <source>&amp;Localiza</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>Localiza</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>&amp;Imprimir</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>&amp;Estornar Impressão</source>
        <translation>&amp;Anular impresión</translation>
    </message>
    <message>
        <source>Estornar Etiquetas</source>
        <translation>Anular etiquetas</translation>
    </message>
    <message>
        <source>&amp;Carregar GRF</source>
        <translation>&amp;Cargar GRF</translation>
    </message>
    <message>
        <source>Carregar GRF para Impressora</source>
        <translation>Cargar GRF en la impresora</translation>
    </message>
    <message>
        <source>Linha Produção</source>
        <translation>Línea producción</translation>
    </message>
    <message>
        <source>Data Programação</source>
        <translation>Fecha programación</translation>
    </message>
    <message>
        <source>Consulta Layout Etiqueta</source>
        <translation>Consultar diseño de etiqueta</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>A OP já está com a Produção Encerrada! Não é possível fazer impressão das etiquetas internas!</source>
        <translation>¡La producción de la OP ya está cerrada! ¡No es posible imprimir las etiquetas internas!</translation>
    </message>
    <message>
        <source>Não é possível iniciar a impressão da etiqueta interna pois a Ordem Produção (%1) ainda não foi liberada para iniciar os processos de produção!</source>
        <translation>¡No es posible iniciar la impresión de la etiqueta interna porque la orden de producción (%1) aún no fue liberada para iniciar los procesos de producción!</translation>
    </message>
    <message>
        <source>Nome do arquivo da etiqueta não informado!</source>
        <translation>¡Nombre del archivo de la etiqueta no indicado!</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1: %2</source>
        <translation>No se pudo escribir el archivo %1: %2</translation>
    </message>
    <message>
        <source>Campo %1 não encontrado!</source>
        <translation>¡Campo %1 no encontrado!</translation>
    </message>
    <message>
        <source>Imprimir &amp;Pendentes</source>
        <translation>Imprimir &amp;Pendientes</translation>
    </message>
    <message>
        <source>Imprimir de novo as etiquetas registradas e não impressas do item</source>
        <translation>Imprimir de nuevo las etiquetas registradas y no impresas del ítem</translation>
    </message>
    <message>
        <source>Item %1 (produto %2): %3</source>
        <translation>Ítem %1 (producto %2): %3</translation>
    </message>
    <message>
        <source>Esta estação tem %1 etiqueta(s) registrada(s) e não impressa(s). Imprima-as de novo (&quot;Imprimir Pendentes&quot;) ou estorne-as.
%2</source>
        <translation>Esta estación tiene %1 etiqueta(s) registrada(s) y no impresa(s). Imprímalas de nuevo (&quot;Imprimir Pendientes&quot;) o anúlelas.
%2</translation>
    </message>
    <message>
        <source>Não há etiquetas pendentes neste item.</source>
        <translation>No hay etiquetas pendientes en este ítem.</translation>
    </message>
    <message>
        <source>As etiquetas pendentes deste item só podem ser estornadas: o layout não é do novo tipo.</source>
        <translation>Las etiquetas pendientes de este ítem solo pueden anularse: el layout no es del nuevo tipo.</translation>
    </message>
    <message>
        <source>%1 etiqueta(s) pendente(s) impressa(s) de novo.</source>
        <translation>%1 etiqueta(s) pendiente(s) impresa(s) de nuevo.</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetaInternaDetalhe</name>
    <message>
        <source>Impressão Etiqueta Interna Detalhe</source>
        <translation>Impresión de etiqueta interna - detalle</translation>
    </message>
    <message>
        <source>&amp;Etiquetas</source>
        <translation>&amp;Etiquetas</translation>
    </message>
    <message>
        <source>Imprime a Etiqueta</source>
        <translation>Imprime la etiqueta</translation>
    </message>
    <message>
        <source>&amp;Porta</source>
        <translation>&amp;Puerto</translation>
    </message>
    <message>
        <source>Seleciona a porta de impressão</source>
        <translation>Selecciona el puerto de impresión</translation>
    </message>
    <message>
        <source>Quantidade Etiquetas</source>
        <translation>Cantidad de etiquetas</translation>
    </message>
    <message>
        <source>Gerando Etiquetas</source>
        <translation>Generando etiquetas</translation>
    </message>
    <message>
        <source>Parâmetros Adicionais</source>
        <translation>Parámetros adicionales</translation>
    </message>
    <message>
        <source>Parâmetro</source>
        <translation>Parámetro</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Etiquetas geradas !</source>
        <translation>¡Etiquetas generadas!</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetaInternaGRF</name>
    <message>
        <source>Selecionar Pacotes GRF</source>
        <translation>Seleccionar paquetes GRF</translation>
    </message>
    <message>
        <source>&amp;Arquivos</source>
        <translation>&amp;Archivos</translation>
    </message>
    <message>
        <source>Envia .GRF para a Impressora</source>
        <translation>Envía .GRF a la impresora</translation>
    </message>
    <message>
        <source>&amp;Porta</source>
        <translation>&amp;Puerto</translation>
    </message>
    <message>
        <source>Porta Impressora</source>
        <translation>Puerto de la impresora</translation>
    </message>
    <message>
        <source>Código Pacote</source>
        <translation>Código paquete</translation>
    </message>
    <message>
        <source>Descrição Pacote</source>
        <translation>Descripción paquete</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Arquivo GRF</source>
        <translation>Archivo GRF</translation>
    </message>
    <message>
        <source>Pacote</source>
        <translation>Paquete</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Pacotes</source>
        <translation>Paquetes</translation>
    </message>
    <message>
        <source>Layouts Utilizados</source>
        <translation>Diseños utilizados</translation>
    </message>
    <message>
        <source>A porta de impressão não foi selecionada!</source>
        <translation>¡No se seleccionó el puerto de impresión!</translation>
    </message>
    <message>
        <source>É Necessário selecionar ao menos um pacote com arquivo!</source>
        <translation>¡Es necesario seleccionar al menos un paquete con archivo!</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetaInternaGRF_Enviar</name>
    <message>
        <source>Operation aborted</source>
        <translation>Operación cancelada</translation>
    </message>
    <message>
        <source>Selecionar Arquivos</source>
        <translation>Seleccionar archivos</translation>
    </message>
    <message>
        <source>&amp;Enviar</source>
        <translation>&amp;Enviar</translation>
    </message>
    <message>
        <source>Envia .GRF para a Impressora</source>
        <translation>Envía .GRF a la impresora</translation>
    </message>
    <message>
        <source>É Necessário selecionar ao menos um arquivo!</source>
        <translation>¡Es necesario seleccionar al menos un archivo!</translation>
    </message>
    <message>
        <source>FALHA: %1. Arquivo %2</source>
        <translation>FALLO: %1. Archivo %2</translation>
    </message>
    <message>
        <source>Procedimento de Envio concluído!</source>
        <translation>¡Envío concluido!</translation>
    </message>
    <message>
        <source>Procedimento de Envio concluído com falhas, verifique e tente novamente!</source>
        <translation>¡Envío concluido con fallos, verifique e intente de nuevo!</translation>
    </message>
    <message>
        <source>Porta inválida! (%1)</source>
        <translation>¡Puerto no válido! (%1)</translation>
    </message>
    <message>
        <source>FALHA: Acesso Negado. Arquivo %1</source>
        <translation>FALLO: Acceso denegado. Archivo %1</translation>
    </message>
    <message>
        <source>SUCESSO: Arquivo %1 OK!</source>
        <translation>ÉXITO: ¡Archivo %1 OK!</translation>
    </message>
    <message>
        <source>Enviado com sucesso!</source>
        <translation>¡Enviado con éxito!</translation>
    </message>
    <message>
        <source>Falhou</source>
        <translation>Falló</translation>
    </message>
    <message>
        <source>%1: %2 × %3 pontos</source>
        <translation>%1: %2 × %3 puntos</translation>
    </message>
    <message>
        <source>O arquivo não tem imagem que a impressora desenhe.</source>
        <translation>El archivo no tiene imagen que la impresora dibuje.</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetaInternaJustificativa</name>
    <message>
        <source>Esta impressão já foi estornada! Atualize a consulta e tente novamente.</source>
        <translation>¡Esta impresión ya fue anulada! Actualice la consulta e intente de nuevo.</translation>
    </message>
    <message>
        <source>Justificativa</source>
        <translation>Justificación</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Deseja estornar estas etiquetas?</source>
        <translation>¿Desea anular estas etiquetas?</translation>
    </message>
    <message>
        <source>É Necessário informar uma justificativa maior que quinze caracteres!</source>
        <translation>¡Es necesario indicar una justificación de más de quince caracteres!</translation>
    </message>
    <message>
        <source>Não é possível estornar a impressão pois já foram geradas etiquetas testeiras para esse item!</source>
        <translation>¡No es posible anular la impresión porque ya se generaron etiquetas de caja para este ítem!</translation>
    </message>
    <message>
        <source>É necessário selecionar pelo menos um registro!</source>
        <translation>¡Es necesario seleccionar al menos un registro!</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>Considera o conteúdo do campo para executar a pesquisa</source>
        <translation>Busca en todo el contenido del campo</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Empieza por</translation>
    </message>
    <message>
        <source>Considera o início do campo para executar a pesquisa</source>
        <translation>Busca al inicio del campo</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Termina en</translation>
    </message>
    <message>
        <source>Considera o final do campo para executar a pesquisa</source>
        <translation>Busca al final del campo</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal2</name>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5</name>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>A primeira coluna da pesquisa de seleção múltipla deve ser SEL.</source>
        <translation>La primera columna de la búsqueda de selección múltiple debe ser SEL.</translation>
    </message>
    <message>
        <source>A pesquisa mostra no máximo %1 colunas além de SEL; a consulta tem %2.</source>
        <translation>La búsqueda muestra como máximo %1 columnas además de SEL; la consulta tiene %2.</translation>
    </message>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>¡Indique uno de los estados, &quot;Activo&quot; o &quot;Inactivo&quot;!</translation>
    </message>
    <message>
        <source>Campo %1 não encontrado!</source>
        <translation>¡Campo %1 no encontrado!</translation>
    </message>
    <message>
        <source>Coluna %1 fora do resultado.</source>
        <translation>Columna %1 fuera del resultado.</translation>
    </message>
</context>
<context>
    <name>TF_PortaImpressao</name>
    <message>
        <source>Porta Impressão</source>
        <translation>Puerto de impresión</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Confirma a Porta de Impressão</source>
        <translation>Confirma el puerto de impresión</translation>
    </message>
    <message>
        <source>Porta</source>
        <translation>Puerto</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias contables</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Salvar &amp;PDF</source>
        <translation>Guardar &amp;PDF</translation>
    </message>
    <message>
        <source>Salvar o relatório em arquivo PDF</source>
        <translation>Guardar el informe en un archivo PDF</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>Total:%1</source>
        <translation>Total:%1</translation>
    </message>
    <message>
        <source>Nenhuma impressora padrão está configurada!</source>
        <translation>¡No hay ninguna impresora predeterminada configurada!</translation>
    </message>
    <message>
        <source>Salvar relatório em PDF</source>
        <translation>Guardar informe en PDF</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la ventana</translation>
    </message>
</context>
<context>
    <name>ZplRenderer</name>
    <message>
        <source>Código de barras %1 sem dados.</source>
        <translation>Código de barras %1 sin datos.</translation>
    </message>
    <message>
        <source>Código de barras %1 recusado: %2</source>
        <translation>Código de barras %1 rechazado: %2</translation>
    </message>
    <message>
        <source>Imagem %1 não carregada na impressora.</source>
        <translation>Imagen %1 no cargada en la impresora.</translation>
    </message>
    <message>
        <source>Código de barras %1 não desenhado na pré-visualização.</source>
        <translation>Código de barras %1 no dibujado en la vista previa.</translation>
    </message>
    <message>
        <source>A etiqueta (%1 × %2 pontos) é maior que o máximo da impressora (%3 × %4 pontos a %5 dpi).</source>
        <translation>La etiqueta (%1 × %2 puntos) es mayor que el máximo de la impresora (%3 × %4 puntos a %5 dpi).</translation>
    </message>
    <message>
        <source>Sem memória para desenhar a etiqueta.</source>
        <translation>Sin memoria para dibujar la etiqueta.</translation>
    </message>
</context>
<context>
    <name>db</name>
    <message>
        <source>Banco de dados %1 não encontrado.</source>
        <translation>Base de datos %1 no encontrada.</translation>
    </message>
    <message>
        <source>Sem conexão com o banco de dados (%1).</source>
        <translation>Sin conexión con la base de datos (%1).</translation>
    </message>
    <message>
        <source>Conexão com o banco de dados perdida (%1).</source>
        <translation>Conexión con la base de datos perdida (%1).</translation>
    </message>
    <message>
        <source>Parâmetros de conexão inválidos (%1).</source>
        <translation>Parámetros de conexión no válidos (%1).</translation>
    </message>
    <message>
        <source>Não foi possível conectar ao banco de dados (%1): %2</source>
        <translation>No se pudo conectar a la base de datos (%1): %2</translation>
    </message>
    <message>
        <source>O comando %1.</source>
        <translation>El comando %1.</translation>
    </message>
    <message>
        <source>Transação desfeita: um comando dentro dela falhou.</source>
        <translation>Transacción deshecha: falló un comando dentro de ella.</translation>
    </message>
    <message>
        <source>Conexão com o banco de dados perdida.</source>
        <translation>Conexión con la base de datos perdida.</translation>
    </message>
    <message>
        <source>Erro desconhecido do banco de dados.</source>
        <translation>Error desconocido de la base de datos.</translation>
    </message>
    <message>
        <source>O parâmetro :%1 não recebeu valor.</source>
        <translation>El parámetro :%1 no recibió valor.</translation>
    </message>
    <message>
        <source>O comando não tem o parâmetro :%1.</source>
        <translation>El comando no tiene el parámetro :%1.</translation>
    </message>
    <message>
        <source>Valor inválido para o parâmetro :%1: %2</source>
        <translation>Valor no válido para el parámetro :%1: %2</translation>
    </message>
    <message>
        <source>Valor inválido para o parâmetro :%1: %2.</source>
        <translation>Valor no válido para el parámetro :%1: %2.</translation>
    </message>
    <message>
        <source>Linha %1 fora do resultado (%2 linhas).</source>
        <translation>Fila %1 fuera del resultado (%2 filas).</translation>
    </message>
    <message>
        <source>Coluna %1 fora do resultado.</source>
        <translation>Columna %1 fuera del resultado.</translation>
    </message>
    <message>
        <source>A consulta não está aberta.</source>
        <translation>La consulta no está abierta.</translation>
    </message>
    <message>
        <source>Campo %1 não encontrado.</source>
        <translation>Campo %1 no encontrado.</translation>
    </message>
    <message>
        <source>Linha %1, coluna %2 fora do resultado.</source>
        <translation>Fila %1, columna %2 fuera del resultado.</translation>
    </message>
    <message>
        <source>contém o caractere nulo (U+0000) na posição %1</source>
        <translation>contiene el carácter nulo (U+0000) en la posición %1</translation>
    </message>
    <message>
        <source>contém um substituto UTF-16 isolado (U+%1) na posição %2</source>
        <translation>contiene un sustituto UTF-16 aislado (U+%1) en la posición %2</translation>
    </message>
    <message>
        <source>não é UTF-8 válido (byte 0x%1 na posição %2)</source>
        <translation>no es UTF-8 válido (byte 0x%1 en la posición %2)</translation>
    </message>
    <message>
        <source>número não finito (%1)</source>
        <translation>número no finito (%1)</translation>
    </message>
    <message>
        <source>+infinito</source>
        <translation>+infinito</translation>
    </message>
    <message>
        <source>-infinito</source>
        <translation>-infinito</translation>
    </message>
    <message>
        <source>o texto %1</source>
        <translation>el texto %1</translation>
    </message>
    <message>
        <source>A conexão com o banco de dados foi perdida. O trabalho em andamento foi interrompido; feche a janela e abra o módulo novamente.</source>
        <translation>Se perdió la conexión con la base de datos. El trabajo en curso se interrumpió; cierre la ventana y abra el módulo de nuevo.</translation>
    </message>
    <message>
        <source>Comando depois do fim da transação.</source>
        <translation>Comando después del fin de la transacción.</translation>
    </message>
</context>
<context>
    <name>lookup</name>
    <message>
        <source>Operador de pesquisa desconhecido: %1</source>
        <translation>Operador de búsqueda desconocido: %1</translation>
    </message>
</context>
<context>
    <name>ui</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Não foi possível executar a operação na linha de execução da tela.</source>
        <translation>No se pudo ejecutar la operación en el hilo de la interfaz.</translation>
    </message>
</context>
</TS>
